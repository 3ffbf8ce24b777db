// Helpers for the key file tests: key values of any width that sort like the integers they are
// made from, and raw file access.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "storage/tests/scratch_dir.h"

namespace tav::storage::testing {

// A value of `width` bytes ordered as v is: v big-endian in the first bytes (as many as fit),
// then filler bytes that depend on v only.
inline std::vector<uint8_t> key_value(uint64_t v, int width) {
  std::vector<uint8_t> out(size_t(width), 0);
  const int lead = width < 8 ? width : 8;
  for (int i = 0; i < lead; ++i) out[size_t(i)] = uint8_t(v >> (8 * (lead - 1 - i)));
  for (int i = lead; i < width; ++i) out[size_t(i)] = uint8_t('A' + (v + uint64_t(i)) % 26);
  return out;
}

inline std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

}  // namespace tav::storage::testing
