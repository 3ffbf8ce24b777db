// The bytes of a key file: the 35-byte header at offset 0 and the 512-byte nodes after it, with
// the little-endian accessors and the entry comparison that the tree code and the checker share.
#pragma once

#include <cstdint>
#include <cstring>

#include "storage/key_file.h"

namespace tav::storage::keynode {

constexpr int kNodeHead = 13;  // count byte, next, prev, parent
constexpr int kMaxDepth = 40;  // deeper than any tree of 2^32 nodes with two entries per node

inline uint32_t get_u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t get_u16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}
inline void put_u32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline void put_u16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

inline void decode_header(const uint8_t* b, KeyHeader& h) {
  h.root = get_u32(b + 0);
  h.entries = get_u32(b + 4);
  h.nodes = get_u32(b + 8);
  h.last_leaf = get_u32(b + 12);
  h.last_record = get_u32(b + 16);
  h.first_record = get_u32(b + 20);
  h.attributes = b[28];
  h.max_entries = b[29];
  h.components = b[30];
  h.entry_size = get_u16(b + 31);
  h.depth = get_u16(b + 33);
}

inline void encode_header(const KeyHeader& h, uint8_t* b) {
  std::memset(b, 0, kKeyHeaderSize);
  put_u32(b + 0, h.root);
  put_u32(b + 4, h.entries);
  put_u32(b + 8, h.nodes);
  put_u32(b + 12, h.last_leaf);
  put_u32(b + 16, h.last_record);
  put_u32(b + 20, h.first_record);
  b[28] = h.attributes;
  b[29] = h.max_entries;
  b[30] = h.components;
  put_u16(b + 31, h.entry_size);
  put_u16(b + 33, h.depth);
}

// The header of an empty key: one empty root leaf, node 1.
inline KeyHeader empty_header(const KeyShape& s) {
  KeyHeader h;
  h.root = 1;
  h.nodes = 1;
  h.last_leaf = 1;
  h.attributes = s.attributes;
  h.max_entries = uint8_t(s.max_entries());
  h.components = s.components;
  h.entry_size = uint16_t(s.entry_size());
  h.depth = 1;
  return h;
}

// One node as read from or bound for the file. An entry is a 4-byte number (record in a leaf,
// child node in an inner node) followed by the key value.
struct Node {
  uint32_t number = 0;
  bool dirty = false;
  uint8_t bytes[kNodeSize] = {};

  int count() const { return bytes[0]; }
  void set_count(int c) { bytes[0] = uint8_t(c); }
  uint32_t next() const { return get_u32(bytes + 1); }
  uint32_t prev() const { return get_u32(bytes + 5); }
  uint32_t parent() const { return get_u32(bytes + 9); }
  void set_next(uint32_t n) { put_u32(bytes + 1, n); }
  void set_prev(uint32_t n) { put_u32(bytes + 5, n); }
  void set_parent(uint32_t n) { put_u32(bytes + 9, n); }
  uint8_t* entry(int i, int entry_size) { return bytes + kNodeHead + i * entry_size; }
  const uint8_t* entry(int i, int entry_size) const { return bytes + kNodeHead + i * entry_size; }
  uint32_t number_at(int i, int entry_size) const { return get_u32(entry(i, entry_size)); }
};

// Orders an entry against a search value and, when `with_record`, a record number: negative
// when the entry comes first.
inline int compare_entry(const uint8_t* entry, int key_length, const uint8_t* value,
                         uint32_t record, bool with_record) {
  int c = key_length > 0 ? std::memcmp(entry + 4, value, size_t(key_length)) : 0;
  if (c != 0 || !with_record) return c;
  uint32_t r = get_u32(entry);
  return r < record ? -1 : (r > record ? 1 : 0);
}

}  // namespace tav::storage::keynode
