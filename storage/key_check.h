// Checks a key file against every rule of its tree (header, order, links, parents, separators,
// depth, counts) and lists its entries in key order. Used by the tests and by the
// administrators' check of a whole office.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/file_io.h"
#include "storage/key_file.h"

namespace tav::storage {

struct KeyEntryValue {
  std::vector<uint8_t> value;
  uint32_t record = 0;
  bool operator==(const KeyEntryValue&) const = default;
};

// Every broken rule, each naming the header or the node concerned; empty for a sound file.
std::vector<std::string> check_key_file(FileIo& io, const std::string& path, const KeyShape& shape);

// The entries of the tree in key order, found by walking down from the root. Returns 0, the DOS
// error of a failed open or read, or 38 when the file cannot be walked (bad header, node out of
// range, node reached twice, count beyond capacity).
int read_key_entries(FileIo& io, const std::string& path, const KeyShape& shape,
                     std::vector<KeyEntryValue>& out);

}  // namespace tav::storage
