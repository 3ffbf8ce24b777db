// One key of a record file: a B+-tree of 512-byte nodes in its own file (NAME.K01, ...), whose
// leaf entries pair an encoded key value with a record number. The tree knows only encoded
// values (fixed length, compared byte-wise, unsigned); encoding values from records, the null
// rule and the duplicate check belong to the data file.
//
// Every operation reads the header, the root and the leaves it needs from the file and writes
// every changed node at once, so that other stations see the change at their next operation.
// Copies of inner nodes kept from earlier calls only guide a search down; the fresh leaves decide
// whether its answer stands (see NodeHints). The caller (the data file) serialises changes with
// its header lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/engine.h"

namespace tav::storage {

class KeyTree;
class NodePool;
class NodeHints;
struct KeyPos;

constexpr int kNodeSize = 512;
// Bytes of a node that hold entries: the rest of the 512 is the node's own header.
constexpr int kNodeCapacity = 499;
constexpr int kKeyHeaderSize = 35;

// Key attribute bits.
constexpr uint8_t kKeyDuplicates = 0x10;
constexpr uint8_t kKeyCaseInsensitive = 0x20;
constexpr uint8_t kKeyNulls = 0x40;

struct KeyShape {
  uint8_t attributes = 0;   // as in the key descriptor
  uint16_t key_length = 0;  // sum of the component lengths
  uint8_t components = 0;
  int entry_size() const { return key_length + 4; }
  int max_entries() const { return kNodeCapacity / entry_size(); }
};

// The 35-byte header of a key file, decoded.
struct KeyHeader {
  uint32_t root = 0;
  uint32_t entries = 0;
  uint32_t nodes = 0;
  uint32_t last_leaf = 0;
  uint32_t last_record = 0;   // record number of the last entry in key order
  uint32_t first_record = 0;  // record number of the first entry in key order
  uint8_t attributes = 0;
  uint8_t max_entries = 0;
  uint8_t components = 0;
  uint16_t entry_size = 0;
  uint16_t depth = 0;
};

// One entry for a bottom-up build: the record number and key_length bytes of value.
struct KeyEntryRef {
  const uint8_t* value;
  uint32_t record;
};

class KeyFile {
 public:
  KeyFile(Engine& engine, std::string path, KeyShape shape);
  ~KeyFile();
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;

  const std::string& path() const { return path_; }
  const KeyShape& shape() const { return shape_; }
  bool is_open() const { return fd_ >= 0; }

  // Every call below returns 0 or an engine error code; none stops the program itself (the
  // data file decides which errors stop it). DOS-level failures come back as the DOS error,
  // after the engine's critical-error handler had its say (Abort stops with 71). A call on a
  // key that is not open gives 37; a change through a read-only open gives 5. Damage found on
  // the way (a node number 0 or beyond the node count, a short node, a count beyond the
  // capacity, links that go round in a ring) gives 38.

  // Creates (or truncates) the file as an empty key: 1024 bytes, header and an empty root leaf.
  // The key is left open for reading and writing. A key too long for two entries per node
  // gives 42.
  int create();
  // Opens and checks the header: missing file 46; header shorter than 35 bytes 38; entry size
  // not key length + 4 gives 27; attribute bits 0x10/0x20/0x40 differing give 42; a maximum
  // entry count that does not follow from the entry size 38. An open key is closed first.
  int open(bool read_only);
  void close();

  // The header as it is on disk now (filled in also when the answer is 38).
  int read_header(KeyHeader& out);

  // Is there any entry with exactly this value? (For the duplicate check of unique keys.)
  // `except_record`, when non-zero, ignores that record's own entry.
  int contains(const uint8_t* value, bool& found, uint32_t except_record = 0);
  // Adds (value, record). The pair already being there gives 38: file and key disagree.
  int insert(const uint8_t* value, uint32_t record);
  // Removes the entry (value, record); it must exist (otherwise 38: the key file is damaged).
  // Adjusts this object's cursor as the sequential pass requires.
  int remove(const uint8_t* value, uint32_t record);
  // Moves the record's entry from `before` to `after` in one pass over the tree: the nodes the
  // two places share are read once, and the header is written only if it changed (the count
  // does not). The same errors and cursor rules as remove followed by insert.
  int replace(const uint8_t* before, const uint8_t* after, uint32_t record);

  // Sequential pass in key order. A read (NEXT or PREVIOUS) makes the entry it read current
  // and clears both in-place marks; a read that meets an end gives 33 and leaves the cursor
  // as it was. Entries added or removed by other stations (or by other KeyFile objects) are
  // taken into account at the next read: the pass goes on from the current entry, or from
  // where it stood when it has gone.
  void set_unpositioned();
  int set(const uint8_t* value);                   // first entry >= value
  int set(const uint8_t* value, uint32_t record);  // first entry >= (value, record)
  int next(uint32_t& record);                      // 33 past the end
  int previous(uint32_t& record);                  // 33 before the beginning
  // GET by key: the first entry equal to value; 35 when there is none. The cursor stays.
  int find(const uint8_t* value, uint32_t& record);
  // POINTER(key): 1-based position of the current entry (the one the cursor stands on; 0 when
  // unpositioned or empty). GET(key, n): the record of entry n, 35 when n is 0 or greater than
  // the number of entries; the cursor stays. Both walk the leaf chain.
  int position(uint32_t& pos);
  int entry_at(uint32_t n, uint32_t& record);

  // The cheap check at open: the header is sane and fits the file's size, its entry count fits
  // the data file's `live` records (equals it when `every_record` has an entry), the root and
  // the last leaf are what the header says. 0, 46 when the key must be rebuilt, or a DOS error.
  int quick_check(uint32_t live, bool every_record);

  // Drops the copies of inner nodes: the key was rebuilt by another station.
  void forget_hints();

  // Rewrites the whole file bottom-up from entries already sorted by (value, record). A closed
  // key is created; either way it is left open for reading and writing.
  int build(const std::vector<KeyEntryRef>& sorted);

 private:
  // The current entry is kept with its value as well, so that a position made stale by another
  // station's change (entries shifted, a node split or emptied) is found again by a search.
  // node 0: no entry yet (SET on an empty key); the next read searches for (value, record).
  struct Cursor {
    bool positioned = false;
    uint32_t node = 0;
    int index = 0;
    uint32_t record = 0;
    bool forward_in_place = false;
    bool backward_in_place = false;
    std::vector<uint8_t> value;
  };

  int start(KeyTree& tree, bool writing);
  int remove_in(KeyTree& tree, const uint8_t* value, uint32_t record);
  int insert_in(KeyTree& tree, const uint8_t* value, uint32_t record);
  int set_at(const uint8_t* value, const uint32_t* record);
  int move(bool forward, uint32_t& record);
  int locate(KeyTree& tree, KeyPos& at);
  void place(const KeyPos& at);

  Engine& engine_;
  std::string path_;
  KeyShape shape_;
  int fd_ = -1;
  bool read_only_ = false;
  Cursor cursor_;
  std::unique_ptr<NodePool> pool_;    // node buffers, kept between operations
  std::unique_ptr<NodeHints> hints_;  // inner nodes seen before: a guide down, checked by the leaves
};

}  // namespace tav::storage
