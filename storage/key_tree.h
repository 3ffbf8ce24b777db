// One operation on the B+-tree of a key file. It reads the header and then each node it needs
// once, keeps them for the length of the operation, changes them in memory and writes the
// changed ones when the operation commits. Only copies of inner nodes survive it (NodeHints),
// and a search trusts them only as far as the leaves it reads afresh confirm, so every call
// sees what other stations wrote before it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/engine.h"
#include "storage/key_file.h"
#include "storage/key_node.h"

namespace tav::storage {

// Reads and writes of key files: the disk's refusals go to the engine's critical-error handler
// first; what comes back is the DOS error number. `got` receives the bytes read.
int key_read(Engine& engine, const std::string& path, int fd, void* buf, size_t n, off_t offset,
             size_t& got);
int key_write(Engine& engine, const std::string& path, int fd, const void* buf, size_t n,
              off_t offset);

// Where a search ended: the leaf and the index of the first entry not below the search value.
struct KeyPos {
  keynode::Node* leaf = nullptr;  // null only when the key has no entries
  int index = 0;
  bool exact = false;      // the entry there equals the search value (and record, if given)
  bool after_end = false;  // every entry is smaller: leaf is the last leaf, index its count
};

// Node buffers that outlive one operation, so that an operation on a key used before allocates
// nothing. An operation takes what it needs and gives everything back when it ends.
class NodePool {
 public:
  keynode::Node* take();
  void give_back_last() { --used_; }
  void give_back_all() { used_ = 0; }
  // The nodes taken since the last give_back_all, in the order they were taken.
  keynode::Node* const* begin() const { return taken_.data(); }
  keynode::Node* const* end() const { return taken_.data() + used_; }
  // Room for a list of nodes while the operation commits.
  std::vector<keynode::Node*>& scratch() { return scratch_; }

 private:
  std::vector<std::unique_ptr<keynode::Node>> nodes_;
  std::vector<keynode::Node*> taken_;
  std::vector<keynode::Node*> scratch_;
  size_t used_ = 0;
};

// Copies of inner nodes (below the root) from earlier operations, used only to find the way
// down to a leaf faster. Another station may have changed them since, so a search guided by
// them trusts nothing but the leaves it reads afresh: it keeps its answer only when those
// leaves show that the answer is right, and searches again from the root otherwise. Nothing
// is ever written from a copy.
class NodeHints {
 public:
  const keynode::Node* find(uint32_t number) const;
  void keep(const keynode::Node& node);
  // A node this station has just written: its copy, if there is one, is brought up to date.
  void update(const keynode::Node& node);
  void clear() { nodes_.clear(); }
  // A key with fewer nodes than when the copies were taken was rebuilt from scratch (a node
  // number is never given out twice otherwise): its copies may stand for other levels now.
  void forget_if_rebuilt(uint32_t nodes) {
    if (nodes < nodes_seen_) clear();
    nodes_seen_ = nodes;
  }

 private:
  static constexpr size_t kMaxNodes = 4096;  // 2 MB at most per key
  std::unordered_map<uint32_t, std::unique_ptr<keynode::Node>> nodes_;
  uint32_t nodes_seen_ = 0;
};

class KeyTree {
 public:
  // Without a pool of its own the tree keeps its nodes in a pool of the operation's.
  KeyTree(Engine& engine, const std::string& path, int fd, const KeyShape& shape,
          NodePool* pool = nullptr, NodeHints* hints = nullptr);
  ~KeyTree() { pool_.give_back_all(); }
  KeyTree(const KeyTree&) = delete;
  KeyTree& operator=(const KeyTree&) = delete;

  // Reads the header and checks that it can be trusted for this operation.
  int begin();
  KeyHeader& header() { return header_; }

  // A node of this operation, read from the file on first use (38 for a number out of range,
  // a short read, or an entry count beyond the node's capacity).
  int load(uint32_t number, keynode::Node*& out);

  // Finds the first entry >= value (and >= (value, *record) when record is given).
  int search(const uint8_t* value, const uint32_t* record, KeyPos& out);
  // The first or the last entry of the key; leaf is null when the key is empty.
  int first_entry(KeyPos& out);
  int last_entry(KeyPos& out);
  // Moves to the following or preceding entry along the leaf chain; `moved` false at the end.
  // A walk of many steps passes its own hop count so that a ring of links is noticed.
  int step(keynode::Node*& leaf, int& index, bool forward, bool& moved, uint64_t* hops = nullptr);

  // A read of a node that is not kept (for long walks); a kept node is copied.
  int peek(uint32_t number, keynode::Node& out);
  // Counts one more node visited by a walk: 38 once it has visited more nodes than the file
  // holds, which only a ring of links can do.
  int hop(uint64_t& hops);

  // Puts (value, record) at the position a search with the record found (not exact).
  int insert_at(const KeyPos& pos, const uint8_t* value, uint32_t record);
  // Takes out the entry at an exact position.
  int remove_at(const KeyPos& pos);

  // Writes the changed nodes, new ones first (they are unreachable until the others point to
  // them), then the header when it differs from what begin() read.
  int commit();

  int entry_size() const { return es_; }
  int key_length() const { return shape_.key_length; }

 private:
  int fresh_node(keynode::Node*& out);
  // The search guided by the hints; `sure` false when its answer cannot be vouched for.
  int hinted_search(const uint8_t* value, const uint32_t* record, KeyPos& out, bool& sure);
  int hint_or_load(uint32_t number, const keynode::Node*& out);
  int file_nodes(uint64_t& out);
  bool same_value(const keynode::Node* node, int i, const uint8_t* value) const;
  int last_record_under(uint32_t number, int level, uint32_t& record);
  int within_run(keynode::Node* node, int i, int level, uint32_t record, int& found);
  int child_index(keynode::Node* parent, uint32_t child, int& index);
  int set_parent_of(uint32_t child, uint32_t parent);
  int raise_separator(keynode::Node* node);
  int insert_into(keynode::Node* node, int p, const uint8_t* entry, int level);
  int split(keynode::Node* node, int p, const uint8_t* entry, int level);
  int remove_from(keynode::Node* node, int p, int level);
  int collapse_root();
  int neighbour_entry(keynode::Node* leaf, bool forward, uint32_t& record);

  Engine& engine_;
  const std::string& path_;
  int fd_;
  KeyShape shape_;
  int es_;
  int max_;
  KeyHeader header_;
  uint32_t nodes_at_start_ = 0;
  int64_t file_nodes_ = -1;  // by the file's size, asked for at most once
  uint8_t header_as_read_[kKeyHeaderSize] = {};
  NodePool own_pool_;
  NodePool& pool_;
  NodeHints* hints_;
};

}  // namespace tav::storage
