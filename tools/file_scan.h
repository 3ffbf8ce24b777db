// One pass over a data file's slots, and over its memo file's blocks: what the check reports on
// and what the repair rebuilds from. Reads whole chunks; trusts nothing it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/file_io.h"
#include "tools/layout.h"

namespace tav::tools {

struct SlotScan {
  uint32_t slots_in_file = 0;      // whole slots present after data_start
  std::vector<uint8_t> status;     // [r] for r = 1..slots read (index 0 unused)
  std::vector<uint32_t> link;      // [r]
  std::vector<uint8_t> data;       // record data of every slot read, record_length each
  const uint8_t* record(uint32_t r, uint16_t length) const {
    return data.data() + size_t{r - 1} * length;
  }
  bool deleted(uint32_t r) const { return status[r] & 0x10; }
};

// Reads min(header records, slots in the file) slots. Returns "" or what went wrong.
std::string scan_slots(storage::FileIo& io, const Layout& layout, SlotScan& out);

struct MemoScan {
  bool present = false;
  uint16_t signature = 0;
  uint32_t free_head = 0;
  uint32_t blocks = 0;            // whole blocks in the file
  bool partial_block = false;     // the file ends inside a block
  std::vector<uint32_t> next;     // [b] for b = 1..blocks
};

std::string scan_memo(storage::FileIo& io, const std::string& path, MemoScan& out);

}  // namespace tav::tools
