#include "storage/key_tree.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tav::storage {

using keynode::get_u32;
using keynode::Node;
using keynode::put_u32;

namespace {

// A new node number must not wrap round to 0, the header block.
constexpr uint32_t kMaxNodes = 0xFFFFFFFFu;

// Refusals of the disk itself (as opposed to a wrong request) that the operator may retry.
bool is_critical(int err) {
  return err == EIO || err == ENOSPC || err == EROFS || err == EDQUOT || err == ENXIO;
}

// Asks the operator about a critical error: true to try again. Abort ends the program.
bool retry_after(Engine& engine, const std::string& path, bool writing, int err) {
  engine.set_os_error(err);
  if (!is_critical(err)) return false;
  switch (engine.critical(CriticalError{path, writing, err})) {
    case CriticalChoice::kRetry:
      return true;
    case CriticalChoice::kAbort:
      engine.stop(path, kCriticalErrorAbort);
    case CriticalChoice::kFail:
      break;
  }
  return false;
}

}  // namespace

int key_read(Engine& engine, const std::string& path, int fd, void* buf, size_t n, off_t offset,
             size_t& got) {
  for (;;) {
    ssize_t r = read_fully(engine.io(), fd, buf, n, offset);
    if (r >= 0) {
      got = size_t(r);
      return kOk;
    }
    if (!retry_after(engine, path, false, int(-r))) return dos_error_from_errno(int(-r));
  }
}

int key_write(Engine& engine, const std::string& path, int fd, const void* buf, size_t n,
              off_t offset) {
  for (;;) {
    int r = write_fully(engine.io(), fd, buf, n, offset);
    if (r == 0) return kOk;
    if (!retry_after(engine, path, true, -r)) return dos_error_from_errno(-r);
  }
}

Node* NodePool::take() {
  if (used_ == nodes_.size()) {
    nodes_.push_back(std::make_unique<Node>());
    taken_.push_back(nodes_.back().get());
  }
  return taken_[used_++];
}

const Node* NodeHints::find(uint32_t number) const {
  auto it = nodes_.find(number);
  return it == nodes_.end() ? nullptr : it->second.get();
}

void NodeHints::keep(const Node& node) {
  auto it = nodes_.find(node.number);
  if (it == nodes_.end()) {
    // A full set keeps what it has: the levels near the root came first and guide the most.
    if (nodes_.size() >= kMaxNodes) return;
    it = nodes_.emplace(node.number, std::make_unique<Node>()).first;
  }
  *it->second = node;
  it->second->dirty = false;
}

void NodeHints::update(const Node& node) {
  auto it = nodes_.find(node.number);
  if (it != nodes_.end()) {
    *it->second = node;
    it->second->dirty = false;
  }
}

KeyTree::KeyTree(Engine& engine, const std::string& path, int fd, const KeyShape& shape,
                 NodePool* pool, NodeHints* hints)
    : engine_(engine),
      path_(path),
      fd_(fd),
      shape_(shape),
      es_(shape.entry_size()),
      max_(shape.max_entries()),
      pool_(pool ? *pool : own_pool_),
      hints_(hints) {
  pool_.give_back_all();
}

int KeyTree::begin() {
  uint8_t b[kKeyHeaderSize];
  size_t got = 0;
  if (int rc = key_read(engine_, path_, fd_, b, sizeof b, 0, got)) return rc;
  if (got < sizeof b) return kInvalidKeyFile;
  keynode::decode_header(b, header_);
  std::memcpy(header_as_read_, b, sizeof b);
  nodes_at_start_ = header_.nodes;
  const KeyHeader& h = header_;
  bool sane = h.entry_size == es_ && h.max_entries == max_ && h.nodes >= 1 && h.root >= 1 &&
              h.root <= h.nodes && h.last_leaf >= 1 && h.last_leaf <= h.nodes && h.depth >= 1 &&
              h.depth <= keynode::kMaxDepth;
  return sane ? kOk : kInvalidKeyFile;
}

int KeyTree::load(uint32_t number, Node*& out) {
  if (number == 0 || number > header_.nodes) return kInvalidKeyFile;
  for (Node* n : pool_) {
    if (n->number == number) {
      out = n;
      return kOk;
    }
  }
  Node* node = pool_.take();
  node->number = number;
  node->dirty = false;
  size_t got = 0;
  int rc = key_read(engine_, path_, fd_, node->bytes, kNodeSize, off_t(number) * kNodeSize, got);
  if (rc == kOk && (got < size_t(kNodeSize) || node->count() > max_)) rc = kInvalidKeyFile;
  if (rc != kOk) {
    pool_.give_back_last();
    return rc;
  }
  out = node;
  return kOk;
}

int KeyTree::file_nodes(uint64_t& out) {
  if (file_nodes_ < 0) {
    off_t size = engine_.io().size(fd_);
    if (size < 0) return dos_error_from_errno(int(-size));
    file_nodes_ = size >= kNodeSize ? int64_t(size / kNodeSize - 1) : 0;
  }
  out = uint64_t(file_nodes_);
  return kOk;
}

int KeyTree::fresh_node(Node*& out) {
  // A node count beyond the file's end is damage; writing there would make a vast file.
  uint64_t held = 0;
  if (int rc = file_nodes(held)) return rc;
  if (header_.nodes >= kMaxNodes || header_.nodes > held) return kInvalidKeyFile;
  Node* node = pool_.take();
  std::memset(node->bytes, 0, sizeof node->bytes);
  node->number = ++header_.nodes;
  node->dirty = true;
  file_nodes_ = std::max<int64_t>(file_nodes_, node->number);
  out = node;
  return kOk;
}

int KeyTree::peek(uint32_t number, Node& out) {
  if (number == 0 || number > header_.nodes) return kInvalidKeyFile;
  for (Node* n : pool_) {
    if (n->number == number) {
      out = *n;
      return kOk;
    }
  }
  out.number = number;
  out.dirty = false;
  size_t got = 0;
  if (int rc =
          key_read(engine_, path_, fd_, out.bytes, kNodeSize, off_t(number) * kNodeSize, got)) {
    return rc;
  }
  if (got < size_t(kNodeSize) || out.count() > max_) return kInvalidKeyFile;
  return kOk;
}

int KeyTree::hop(uint64_t& hops) {
  ++hops;
  // Short walks are the rule; only a long one pays for asking the file's size.
  if (hops <= 64) return kOk;
  uint64_t held = 0;
  if (int rc = file_nodes(held)) return rc;
  uint64_t limit = std::min<uint64_t>(header_.nodes, held) + uint64_t(header_.depth) + 1;
  return hops <= limit ? kOk : kInvalidKeyFile;
}

namespace {

// Index of the first entry of `n` that is not below the search value.
int lower_bound(const Node& n, int es, int key_length, const uint8_t* value,
                const uint32_t* record) {
  int lo = 0, hi = n.count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (keynode::compare_entry(n.entry(mid, es), key_length, value, record ? *record : 0,
                               record != nullptr) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

bool KeyTree::same_value(const Node* node, int i, const uint8_t* value) const {
  return keynode::compare_entry(node->entry(i, es_), shape_.key_length, value, 0, false) == 0;
}

int KeyTree::last_record_under(uint32_t number, int level, uint32_t& record) {
  for (;; --level) {
    Node* node = nullptr;
    if (int rc = load(number, node)) return rc;
    if (node->count() == 0) return kInvalidKeyFile;
    number = node->number_at(node->count() - 1, es_);
    if (level <= 1) {
      record = number;
      return kOk;
    }
  }
}

// Entries i.. of an inner node whose separator equals the searched value head a run of
// children all ending in that value: the pair (value, record) belongs under the first child
// whose last record is not below `record`. Halving the run reads a few of its children where
// walking its leaves would read them all. `found` is that child's index, the entry after the
// run when no child of the run qualifies, or -1 when the run reaches the node's end.
int KeyTree::within_run(Node* node, int i, int level, uint32_t record, int& found) {
  int j = i;
  while (j + 1 < node->count() && same_value(node, j + 1, node->entry(i, es_) + 4)) ++j;
  int lo = i, hi = j + 1;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    uint32_t last = 0;
    if (int rc = last_record_under(node->number_at(mid, es_), level - 1, last)) return rc;
    if (last >= record) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  found = lo < node->count() ? lo : -1;
  return kOk;
}

int KeyTree::hint_or_load(uint32_t number, const Node*& out) {
  if ((out = hints_->find(number)) != nullptr) return kOk;
  Node* node = nullptr;
  if (int rc = load(number, node)) return rc;
  hints_->keep(*node);
  out = node;
  return kOk;
}

int KeyTree::hinted_search(const uint8_t* value, const uint32_t* record, KeyPos& out,
                           bool& sure) {
  sure = false;
  const uint32_t rec = record ? *record : 0;
  // A route through stale copies may wander; a short one is all a sound tree needs.
  int hops = 0;
  const int max_hops = 2 * header_.depth + 8;
  Node* root = nullptr;
  if (int rc = load(header_.root, root)) return rc;
  const Node* node = root;
  uint32_t number = 0;
  for (int level = header_.depth; level > 1; --level) {
    for (;;) {
      if (++hops > max_hops || node->count() == 0) return kOk;
      int i = lower_bound(*node, es_, shape_.key_length, value, nullptr);
      // Runs of equal separators are left to the full search.
      if (i < node->count() && record != nullptr && same_value(node, i, value)) return kOk;
      if (i < node->count() || node->next() == 0) {
        number = node->number_at(i < node->count() ? i : node->count() - 1, es_);
        break;
      }
      int rc = hint_or_load(node->next(), node);
      if (rc == kInvalidKeyFile) return kOk;
      if (rc != kOk) return rc;
    }
    if (level - 1 > 1) {
      int rc = hint_or_load(number, node);
      if (rc == kInvalidKeyFile) return kOk;
      if (rc != kOk) return rc;
    }
  }
  // The leaves are read afresh. The answer stands when a fresh entry just before it is
  // smaller than the search value (or nothing comes before it): the leaf chain is in order,
  // so no entry anywhere else can belong between them.
  bool smaller_before = false;
  for (;;) {
    if (++hops > max_hops) return kOk;
    Node* leaf = nullptr;
    int rc = load(number, leaf);
    if (rc == kInvalidKeyFile) return kOk;
    if (rc != kOk) return rc;
    if (leaf->count() == 0) return kOk;  // emptied since, or never reached by a sound route
    int i = lower_bound(*leaf, es_, shape_.key_length, value, record);
    if (i > 0 || leaf->prev() == 0) smaller_before = true;
    if (i < leaf->count()) {
      if (!smaller_before) {
        Node* prev = nullptr;
        rc = load(leaf->prev(), prev);
        if (rc == kInvalidKeyFile) return kOk;
        if (rc != kOk) return rc;
        if (prev->count() == 0 || prev->next() != leaf->number ||
            keynode::compare_entry(prev->entry(prev->count() - 1, es_), shape_.key_length, value,
                                   rec, record != nullptr) >= 0) {
          return kOk;
        }
      }
      out.leaf = leaf;
      out.index = i;
      out.exact = keynode::compare_entry(leaf->entry(i, es_), shape_.key_length, value, rec,
                                         record != nullptr) == 0;
      out.after_end = false;
      sure = true;
      return kOk;
    }
    if (leaf->next() == 0) {
      out.leaf = leaf;
      out.index = leaf->count();
      out.exact = false;
      out.after_end = true;
      sure = true;
      return kOk;
    }
    smaller_before = true;  // every entry of this leaf is smaller
    number = leaf->next();
  }
}

int KeyTree::search(const uint8_t* value, const uint32_t* record, KeyPos& out) {
  if (hints_ != nullptr) hints_->forget_if_rebuilt(header_.nodes);
  if (hints_ != nullptr && header_.depth > 2) {
    bool sure = false;
    if (int rc = hinted_search(value, record, out, sure)) return rc;
    if (sure) return kOk;
    out = KeyPos{};
  }
  // Every load counts as a hop, so damaged links cannot make this loop forever.
  uint64_t hops = 0;
  uint32_t number = header_.root;
  Node* node = nullptr;
  for (int level = header_.depth; level > 1; --level) {
    for (;;) {
      if (int rc = hop(hops)) return rc;
      if (int rc = load(number, node)) return rc;
      if (node->count() == 0) return kInvalidKeyFile;
      if (hints_ != nullptr && number != header_.root) hints_->keep(*node);
      // Separators hold values only: equal values may continue in the next child.
      int i = lower_bound(*node, es_, shape_.key_length, value, nullptr);
      if (i < node->count() && record != nullptr && same_value(node, i, value)) {
        int found = 0;
        if (int rc = within_run(node, i, level, *record, found)) return rc;
        if (found >= 0) {
          number = node->number_at(found, es_);
          break;
        }
        if (node->next() != 0) {  // the run goes on in the right neighbour
          number = node->next();
          continue;
        }
        number = node->number_at(node->count() - 1, es_);
        break;
      }
      if (i < node->count()) {
        number = node->number_at(i, es_);
        break;
      }
      if (node->next() == 0) {  // everything is smaller: head for the last leaf
        number = node->number_at(node->count() - 1, es_);
        break;
      }
      number = node->next();
    }
  }
  for (;;) {
    if (int rc = hop(hops)) return rc;
    if (int rc = load(number, node)) return rc;
    int i = lower_bound(*node, es_, shape_.key_length, value, record);
    if (i < node->count()) {
      out.leaf = node;
      out.index = i;
      out.exact = keynode::compare_entry(node->entry(i, es_), shape_.key_length, value,
                                         record ? *record : 0, record != nullptr) == 0;
      out.after_end = false;
      return kOk;
    }
    if (node->next() == 0) {
      out.leaf = node;
      out.index = node->count();
      out.exact = false;
      out.after_end = true;
      return kOk;
    }
    number = node->next();
  }
}

int KeyTree::first_entry(KeyPos& out) {
  out = KeyPos{};
  uint32_t number = header_.root;
  Node* node = nullptr;
  for (int level = header_.depth; level > 1; --level) {
    if (int rc = load(number, node)) return rc;
    if (node->count() == 0) return kInvalidKeyFile;
    number = node->number_at(0, es_);
  }
  if (int rc = load(number, node)) return rc;
  int index = -1;
  bool moved = true;
  if (node->count() == 0) {
    if (int rc = step(node, index, true, moved)) return rc;
  } else {
    index = 0;
  }
  if (moved) {
    out.leaf = node;
    out.index = index;
  }
  return kOk;
}

int KeyTree::last_entry(KeyPos& out) {
  out = KeyPos{};
  Node* node = nullptr;
  if (int rc = load(header_.last_leaf, node)) return rc;
  // The header names the last leaf; follow the chain should it lag behind.
  for (uint64_t hops = 0; node->next() != 0;) {
    if (int rc = hop(hops)) return rc;
    if (int rc = load(node->next(), node)) return rc;
  }
  int index = node->count();
  bool moved = true;
  if (int rc = step(node, index, false, moved)) return rc;
  if (moved) {
    out.leaf = node;
    out.index = index;
  }
  return kOk;
}

int KeyTree::step(Node*& leaf, int& index, bool forward, bool& moved, uint64_t* hops) {
  moved = false;
  if (forward && index + 1 < leaf->count()) {
    ++index;
    moved = true;
    return kOk;
  }
  if (!forward && index - 1 >= 0 && leaf->count() > 0) {
    index = std::min(index, leaf->count()) - 1;
    moved = true;
    return kOk;
  }
  Node* node = leaf;
  uint64_t own_hops = 0;
  if (hops == nullptr) hops = &own_hops;
  for (;;) {
    uint32_t number = forward ? node->next() : node->prev();
    if (number == 0) return kOk;
    if (int rc = hop(*hops)) return rc;
    if (int rc = load(number, node)) return rc;
    if (node->count() > 0) {
      leaf = node;
      index = forward ? 0 : node->count() - 1;
      moved = true;
      return kOk;
    }
  }
}

int KeyTree::child_index(Node* parent, uint32_t child, int& index) {
  for (int i = 0; i < parent->count(); ++i) {
    if (parent->number_at(i, es_) == child) {
      index = i;
      return kOk;
    }
  }
  return kInvalidKeyFile;
}

int KeyTree::set_parent_of(uint32_t child, uint32_t parent) {
  Node* node = nullptr;
  if (int rc = load(child, node)) return rc;
  if (node->parent() != parent) {
    node->set_parent(parent);
    node->dirty = true;
  }
  return kOk;
}

// Makes the separators above `node` equal its highest value again, going up while the node is
// the last child of its parent.
int KeyTree::raise_separator(Node* node) {
  const int klen = shape_.key_length;
  for (int guard = 0; node->parent() != 0 && node->count() > 0; ++guard) {
    if (guard > keynode::kMaxDepth) return kInvalidKeyFile;
    Node* parent = nullptr;
    if (int rc = load(node->parent(), parent)) return rc;
    int j = 0;
    if (int rc = child_index(parent, node->number, j)) return rc;
    const uint8_t* high = node->entry(node->count() - 1, es_) + 4;
    uint8_t* sep = parent->entry(j, es_) + 4;
    if (klen == 0 || std::memcmp(sep, high, size_t(klen)) == 0) return kOk;
    std::memcpy(sep, high, size_t(klen));
    parent->dirty = true;
    if (j != parent->count() - 1) return kOk;
    node = parent;
  }
  return kOk;
}

int KeyTree::insert_at(const KeyPos& pos, const uint8_t* value, uint32_t record) {
  Node* leaf = pos.leaf;
  uint8_t entry[kNodeSize];
  put_u32(entry, record);
  if (shape_.key_length > 0) std::memcpy(entry + 4, value, shape_.key_length);
  if (pos.index == 0 && leaf->prev() == 0) header_.first_record = record;
  if (pos.index == leaf->count() && leaf->next() == 0) header_.last_record = record;
  header_.entries += 1;
  return insert_into(leaf, pos.index, entry, 1);
}

int KeyTree::insert_into(Node* node, int p, const uint8_t* entry, int level) {
  if (level > keynode::kMaxDepth) return kInvalidKeyFile;
  const int c = node->count();
  if (c < max_) {
    std::memmove(node->entry(p + 1, es_), node->entry(p, es_), size_t((c - p) * es_));
    std::memcpy(node->entry(p, es_), entry, size_t(es_));
    node->set_count(c + 1);
    node->dirty = true;
    if (level > 1) {
      if (int rc = set_parent_of(get_u32(entry), node->number)) return rc;
    }
    return p == c ? raise_separator(node) : kOk;
  }
  if (level == 1 && node->prev() != 0) {
    // A full leaf whose left neighbour has room passes its smallest entry (or the new one, when
    // that would come first) to the neighbour instead of splitting.
    Node* left = nullptr;
    if (int rc = load(node->prev(), left)) return rc;
    const int lc = left->count();
    if (lc < max_) {
      const uint8_t* moving = p == 0 ? entry : node->entry(0, es_);
      std::memcpy(left->entry(lc, es_), moving, size_t(es_));
      left->set_count(lc + 1);
      left->dirty = true;
      if (int rc = raise_separator(left)) return rc;
      if (p == 0) return kOk;
      std::memmove(node->entry(0, es_), node->entry(1, es_), size_t((p - 1) * es_));
      std::memcpy(node->entry(p - 1, es_), entry, size_t(es_));
      node->dirty = true;
      return p == c ? raise_separator(node) : kOk;
    }
  }
  return split(node, p, entry, level);
}

// Splits a full node: a new node to its left takes the lower half, and the parent (or a new
// root) receives the new node's entry just before the full node's.
int KeyTree::split(Node* node, int p, const uint8_t* entry, int level) {
  const int c = node->count();
  const int h = max_ / 2;
  uint8_t all[2 * kNodeSize];
  std::memcpy(all, node->entry(0, es_), size_t(p * es_));
  std::memcpy(all + p * es_, entry, size_t(es_));
  std::memcpy(all + (p + 1) * es_, node->entry(p, es_), size_t((c - p) * es_));
  const int lower = p <= h ? h + 1 : h;
  const int upper = c + 1 - lower;

  Node* fresh = nullptr;
  if (int rc = fresh_node(fresh)) return rc;
  std::memcpy(fresh->entry(0, es_), all, size_t(lower * es_));
  fresh->set_count(lower);
  std::memcpy(node->entry(0, es_), all + lower * es_, size_t(upper * es_));
  std::memset(node->entry(upper, es_), 0, size_t(kNodeSize - keynode::kNodeHead - upper * es_));
  node->set_count(upper);
  node->dirty = true;

  fresh->set_prev(node->prev());
  fresh->set_next(node->number);
  fresh->set_parent(node->parent());
  if (node->prev() != 0) {
    Node* left = nullptr;
    if (int rc = load(node->prev(), left)) return rc;
    left->set_next(fresh->number);
    left->dirty = true;
  }
  node->set_prev(fresh->number);

  if (level > 1) {
    for (int i = 0; i < lower; ++i) {
      if (int rc = set_parent_of(fresh->number_at(i, es_), fresh->number)) return rc;
    }
    if (p > h) {
      if (int rc = set_parent_of(get_u32(entry), node->number)) return rc;
    }
  }
  if (p == c) {
    if (int rc = raise_separator(node)) return rc;
  }

  uint8_t up[kNodeSize];
  put_u32(up, fresh->number);
  std::memcpy(up + 4, fresh->entry(lower - 1, es_) + 4, size_t(shape_.key_length));
  if (node->parent() == 0) {
    if (header_.depth >= keynode::kMaxDepth) return kInvalidKeyFile;
    Node* root = nullptr;
    if (int rc = fresh_node(root)) return rc;
    std::memcpy(root->entry(0, es_), up, size_t(es_));
    put_u32(root->entry(1, es_), node->number);
    std::memcpy(root->entry(1, es_) + 4, node->entry(upper - 1, es_) + 4,
                size_t(shape_.key_length));
    root->set_count(2);
    fresh->set_parent(root->number);
    node->set_parent(root->number);
    header_.root = root->number;
    header_.depth += 1;
    return kOk;
  }
  Node* parent = nullptr;
  if (int rc = load(node->parent(), parent)) return rc;
  int j = 0;
  if (int rc = child_index(parent, node->number, j)) return rc;
  return insert_into(parent, j, up, level + 1);
}

int KeyTree::neighbour_entry(Node* leaf, bool forward, uint32_t& record) {
  int index = forward ? leaf->count() - 1 : 0;
  bool moved = false;
  if (int rc = step(leaf, index, forward, moved)) return rc;
  record = moved ? leaf->number_at(index, es_) : 0;
  return kOk;
}

int KeyTree::remove_at(const KeyPos& pos) {
  Node* leaf = pos.leaf;
  const int p = pos.index;
  const int c = leaf->count();
  if (p == 0 && leaf->prev() == 0) {
    if (c > 1) {
      header_.first_record = leaf->number_at(1, es_);
    } else if (int rc = neighbour_entry(leaf, true, header_.first_record)) {
      return rc;
    }
  }
  if (p == c - 1 && leaf->next() == 0) {
    if (c > 1) {
      header_.last_record = leaf->number_at(c - 2, es_);
    } else if (int rc = neighbour_entry(leaf, false, header_.last_record)) {
      return rc;
    }
  }
  header_.entries = header_.entries > 0 ? header_.entries - 1 : 0;
  if (int rc = remove_from(leaf, p, 1)) return rc;
  if (int rc = collapse_root()) return rc;
  if (header_.entries == 0) {
    header_.first_record = 0;
    header_.last_record = 0;
    header_.last_leaf = header_.root;
  }
  return kOk;
}

int KeyTree::remove_from(Node* node, int p, int level) {
  if (level > keynode::kMaxDepth) return kInvalidKeyFile;
  const int c = node->count();
  if (c > 1 || node->parent() == 0) {
    std::memmove(node->entry(p, es_), node->entry(p + 1, es_), size_t((c - p - 1) * es_));
    std::memset(node->entry(c - 1, es_), 0, size_t(es_));
    node->set_count(c - 1);
    node->dirty = true;
    return p == c - 1 && c > 1 ? raise_separator(node) : kOk;
  }
  // The node is left empty: it leaves its level's chain and its parent, and is never reused.
  const uint32_t prev = node->prev(), next = node->next(), parent_no = node->parent();
  if (prev != 0) {
    Node* left = nullptr;
    if (int rc = load(prev, left)) return rc;
    left->set_next(next);
    left->dirty = true;
  }
  if (next != 0) {
    Node* right = nullptr;
    if (int rc = load(next, right)) return rc;
    right->set_prev(prev);
    right->dirty = true;
  }
  if (level == 1 && next == 0 && prev != 0) header_.last_leaf = prev;
  std::memset(node->bytes, 0, kNodeSize);
  node->dirty = true;
  Node* parent = nullptr;
  if (int rc = load(parent_no, parent)) return rc;
  int j = 0;
  if (int rc = child_index(parent, node->number, j)) return rc;
  return remove_from(parent, j, level + 1);
}

int KeyTree::collapse_root() {
  for (;;) {
    Node* root = nullptr;
    if (int rc = load(header_.root, root)) return rc;
    if (header_.depth < 2 || root->count() > 1) return kOk;
    if (root->count() == 0) {  // nothing left under an inner root: it becomes an empty leaf
      std::memset(root->bytes, 0, kNodeSize);
      root->dirty = true;
      header_.depth = 1;
      return kOk;
    }
    Node* child = nullptr;
    if (int rc = load(root->number_at(0, es_), child)) return rc;
    child->set_parent(0);
    child->dirty = true;
    std::memset(root->bytes, 0, kNodeSize);
    root->dirty = true;
    header_.root = child->number;
    header_.depth -= 1;
  }
}

int KeyTree::commit() {
  std::vector<Node*>& dirty = pool_.scratch();
  dirty.clear();
  for (Node* n : pool_) {
    if (n->dirty) dirty.push_back(n);
  }
  const uint32_t old = nodes_at_start_;
  std::sort(dirty.begin(), dirty.end(), [old](Node* a, Node* b) {
    bool a_new = a->number > old, b_new = b->number > old;
    return a_new != b_new ? a_new : a->number < b->number;
  });
  // Neighbouring node numbers go out in one write.
  std::vector<uint8_t> run;
  for (size_t i = 0; i < dirty.size();) {
    size_t j = i + 1;
    while (j < dirty.size() && dirty[j]->number == dirty[j - 1]->number + 1) ++j;
    const void* data = dirty[i]->bytes;
    if (j - i > 1) {
      run.resize((j - i) * kNodeSize);
      for (size_t k = i; k < j; ++k)
        std::memcpy(&run[(k - i) * kNodeSize], dirty[k]->bytes, kNodeSize);
      data = run.data();
    }
    if (int rc = key_write(engine_, path_, fd_, data, (j - i) * kNodeSize,
                           off_t(dirty[i]->number) * kNodeSize)) {
      return rc;
    }
    for (size_t k = i; k < j; ++k) {
      dirty[k]->dirty = false;
      if (hints_ != nullptr) hints_->update(*dirty[k]);
    }
    i = j;
  }
  // An entry moved within the key leaves the header as it was: nothing to write then.
  uint8_t b[kKeyHeaderSize];
  keynode::encode_header(header_, b);
  if (std::memcmp(b, header_as_read_, sizeof b) != 0) {
    if (int rc = key_write(engine_, path_, fd_, b, sizeof b, 0)) return rc;
    std::memcpy(header_as_read_, b, sizeof b);
  }
  return kOk;
}

}  // namespace tav::storage
