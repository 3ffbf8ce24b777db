// What a data file says about itself: its header and its field and key descriptors, read
// without trusting any of it (every count, offset and length is checked against the file and the
// record before use), and the engine definition rebuilt from them, so that the tool can open any
// data file of the engine without knowing the program that made it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/data_format.h"
#include "storage/definition.h"
#include "storage/file_io.h"

namespace tav::tools {

struct FieldDesc {
  uint8_t type = 0;
  std::string name;  // "PRE:NAME", trailing blanks dropped
  uint16_t offset = 0;
  uint16_t length = 0;
  uint8_t digits = 0;  // DECIMAL: byte 21 of the descriptor
};

struct KeyComponentDesc {
  uint8_t type = 0;
  uint16_t field = 0;  // 1-based
  uint16_t offset = 0;
  uint8_t length = 0;
};

struct KeyDesc {
  std::string name;
  uint8_t attributes = 0;
  uint8_t length = 0;
  std::vector<KeyComponentDesc> components;
};

struct Layout {
  std::string path;  // the data file as named
  std::string stem;  // path without ".DAT" (key files are stem.K01, memo stem.MEM)
  storage::DataHeader header{};
  std::vector<FieldDesc> fields;
  std::vector<KeyDesc> keys;
  off_t file_size = 0;

  uint16_t record_length() const { return static_cast<uint16_t>(header.slot_length - 5); }
  bool has_memo() const { return header.flags & storage::kFlagMemo; }
  std::string key_path(size_t k) const;
  std::string memo_path() const;
};

// Reads the layout of the data file at `path`. Returns an empty optional and fills `out`, or the
// reason the file cannot be used ("not a data file of this engine (signature 0x1234)", ...).
std::optional<std::string> read_layout(storage::FileIo& io, const std::string& path, Layout& out);

// The definition the engine opens the file with, made from its descriptors.
storage::FileDef definition_of(const Layout& layout);

const char* type_name(uint8_t type);

}  // namespace tav::tools
