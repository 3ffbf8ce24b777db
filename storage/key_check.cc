#include "storage/key_check.h"

#include <fcntl.h>

#include <cstring>

#include "storage/errors.h"
#include "storage/key_node.h"

namespace tav::storage {

using keynode::get_u32;

namespace {

// The whole file in memory, walked from the root; `broken` marks faults that stop the walk.
class KeyWalk {
 public:
  KeyWalk(const KeyShape& shape)
      : shape_(shape), es_(shape.entry_size()), klen_(shape.key_length) {}

  int load(FileIo& io, const std::string& path) {
    int fd = io.open(path, O_RDONLY);
    if (fd < 0) return dos_error_from_errno(-fd);
    off_t size = io.size(fd);
    if (size < 0) {
      io.close(fd);
      return dos_error_from_errno(int(-size));
    }
    file_.resize(size_t(size));
    ssize_t got = read_fully(io, fd, file_.data(), file_.size(), 0);
    io.close(fd);
    if (got < 0) return dos_error_from_errno(int(-got));
    file_.resize(size_t(got));
    return kOk;
  }

  void run() {
    if (file_.size() < size_t(kKeyHeaderSize)) {
      fault("header: the file is shorter than " + std::to_string(kKeyHeaderSize) + " bytes");
      return;
    }
    keynode::decode_header(file_.data(), h_);
    check_header();
    if (broken_) return;
    visited_.assign(size_t(h_.nodes) + 1, false);
    levels_.assign(size_t(h_.depth) + 1, {});
    walk(h_.root, h_.depth, 0);
    if (broken_) return;
    check_totals();
    for (int level = 1; level <= h_.depth; ++level) check_links(level);
  }

  bool broken() const { return broken_; }
  std::vector<std::string>& problems() { return problems_; }
  std::vector<KeyEntryValue>& entries() { return entries_; }

 private:
  void problem(std::string text) { problems_.push_back(std::move(text)); }
  void fault(std::string text) {
    broken_ = true;
    problem(std::move(text));
  }
  static std::string node_name(uint32_t n) { return "node " + std::to_string(n); }

  void check_header() {
    if (h_.entry_size != es_) {
      fault("header: entry size " + std::to_string(h_.entry_size) + ", expected " +
            std::to_string(es_));
    }
    if (h_.max_entries != shape_.max_entries()) {
      fault("header: maximum entries " + std::to_string(h_.max_entries) + ", expected " +
            std::to_string(shape_.max_entries()));
    }
    if ((h_.attributes ^ shape_.attributes) & (kKeyDuplicates | kKeyCaseInsensitive | kKeyNulls)) {
      problem("header: attribute byte " + std::to_string(h_.attributes) + ", expected " +
              std::to_string(shape_.attributes));
    }
    if (h_.components != shape_.components) {
      problem("header: " + std::to_string(h_.components) + " components, expected " +
              std::to_string(shape_.components));
    }
    if (get_u32(file_.data() + 24) != 0) problem("header: bytes 24 to 27 are not zero");
    if (h_.depth < 1 || h_.depth > keynode::kMaxDepth) {
      fault("header: depth " + std::to_string(h_.depth));
    }
    if (h_.nodes < 1) fault("header: no nodes");
    const uint64_t held = file_.size() / kNodeSize;  // blocks, the header's included
    if (uint64_t(h_.nodes) + 1 > held) {
      fault("header: " + std::to_string(h_.nodes) + " nodes but the file holds only " +
            std::to_string(held > 0 ? held - 1 : 0));
    }
    if (h_.root < 1 || h_.root > h_.nodes)
      fault("header: root " + std::to_string(h_.root) + " out of range");
    if (h_.last_leaf < 1 || h_.last_leaf > h_.nodes) {
      problem("header: last leaf " + std::to_string(h_.last_leaf) + " out of range");
    }
  }

  const uint8_t* node_bytes(uint32_t n) const { return file_.data() + size_t(n) * kNodeSize; }
  const uint8_t* entry(uint32_t n, int i) const {
    return node_bytes(n) + keynode::kNodeHead + size_t(i) * size_t(es_);
  }

  // Walks the subtree of node n at `level` (1 = leaf). Returns the highest value in it, or null
  // when it holds none.
  const uint8_t* walk(uint32_t n, int level, uint32_t parent) {
    if (n < 1 || n > h_.nodes) {
      fault((parent ? node_name(parent) : std::string("header")) + ": child " + std::to_string(n) +
            " out of range");
      return nullptr;
    }
    if (visited_[n]) {
      fault(node_name(n) + ": reached twice");
      return nullptr;
    }
    visited_[n] = true;
    levels_[size_t(level)].push_back(n);
    const uint8_t* b = node_bytes(n);
    const int count = b[0];
    if (count > shape_.max_entries()) {
      fault(node_name(n) + ": " + std::to_string(count) + " entries, more than the maximum " +
            std::to_string(shape_.max_entries()));
      return nullptr;
    }
    if (get_u32(b + 9) != parent) {
      problem(node_name(n) + ": parent " + std::to_string(get_u32(b + 9)) + ", expected " +
              std::to_string(parent));
    }
    const bool empty_root = n == h_.root && level == 1;
    if (count == 0 && !empty_root) problem(node_name(n) + ": no entries");
    if (n == h_.root && level > 1 && count < 2) {
      problem(node_name(n) + ": root with " + std::to_string(count) + " entries at depth " +
              std::to_string(h_.depth));
    }
    const size_t used = keynode::kNodeHead + size_t(count) * size_t(es_);
    for (size_t k = used; k < size_t(kNodeSize); ++k) {
      if (b[k] != 0) {
        problem(node_name(n) + ": bytes after the last entry are not zero");
        break;
      }
    }
    if (level == 1) {
      for (int i = 0; i < count; ++i) leaf_entry(n, i);
      return count > 0 ? entry(n, count - 1) + 4 : nullptr;
    }
    for (int i = 0; i < count && !broken_; ++i) {
      const uint8_t* e = entry(n, i);
      const uint8_t* high = walk(get_u32(e), level - 1, n);
      if (high != nullptr && klen_ > 0 && std::memcmp(high, e + 4, size_t(klen_)) != 0) {
        problem(node_name(n) + ": separator " + std::to_string(i) +
                " differs from the highest value under node " + std::to_string(get_u32(e)));
      }
    }
    return count > 0 ? entry(n, count - 1) + 4 : nullptr;
  }

  void leaf_entry(uint32_t n, int i) {
    const uint8_t* e = entry(n, i);
    KeyEntryValue v{std::vector<uint8_t>(e + 4, e + 4 + klen_), get_u32(e)};
    if (!entries_.empty()) {
      const KeyEntryValue& last = entries_.back();
      int c = klen_ > 0 ? std::memcmp(last.value.data(), v.value.data(), size_t(klen_)) : 0;
      if (c > 0 || (c == 0 && last.record >= v.record)) {
        problem(node_name(n) + ": entry " + std::to_string(i) + " out of order");
      }
    }
    if (v.record == 0) problem(node_name(n) + ": entry " + std::to_string(i) + " has record 0");
    entries_.push_back(std::move(v));
  }

  void check_totals() {
    if (entries_.size() != h_.entries) {
      problem("header: " + std::to_string(h_.entries) + " entries, the tree holds " +
              std::to_string(entries_.size()));
    }
    const uint32_t first = entries_.empty() ? 0 : entries_.front().record;
    const uint32_t last = entries_.empty() ? 0 : entries_.back().record;
    if (h_.first_record != first) {
      problem("header: first record " + std::to_string(h_.first_record) + ", expected " +
              std::to_string(first));
    }
    if (h_.last_record != last) {
      problem("header: last record " + std::to_string(h_.last_record) + ", expected " +
              std::to_string(last));
    }
    if (!levels_[1].empty() && h_.last_leaf != levels_[1].back()) {
      problem("header: last leaf " + std::to_string(h_.last_leaf) + ", expected " +
              std::to_string(levels_[1].back()));
    }
  }

  // Each level's chain must be the left-to-right order of the walk, both ways.
  void check_links(int level) {
    const auto& list = levels_[size_t(level)];
    for (size_t i = 0; i < list.size(); ++i) {
      const uint8_t* b = node_bytes(list[i]);
      const uint32_t want_prev = i > 0 ? list[i - 1] : 0;
      const uint32_t want_next = i + 1 < list.size() ? list[i + 1] : 0;
      if (get_u32(b + 5) != want_prev) {
        problem(node_name(list[i]) + ": previous " + std::to_string(get_u32(b + 5)) +
                ", expected " + std::to_string(want_prev));
      }
      if (get_u32(b + 1) != want_next) {
        problem(node_name(list[i]) + ": next " + std::to_string(get_u32(b + 1)) + ", expected " +
                std::to_string(want_next));
      }
    }
  }

  KeyShape shape_;
  int es_;
  int klen_;
  std::vector<uint8_t> file_;
  KeyHeader h_;
  bool broken_ = false;
  std::vector<bool> visited_;
  std::vector<std::vector<uint32_t>> levels_;
  std::vector<std::string> problems_;
  std::vector<KeyEntryValue> entries_;
};

}  // namespace

std::vector<std::string> check_key_file(FileIo& io, const std::string& path,
                                        const KeyShape& shape) {
  KeyWalk walk(shape);
  if (int rc = walk.load(io, path)) {
    return {"file: cannot be read (" + std::to_string(rc) + " " + error_text(rc) + ")"};
  }
  walk.run();
  return std::move(walk.problems());
}

int read_key_entries(FileIo& io, const std::string& path, const KeyShape& shape,
                     std::vector<KeyEntryValue>& out) {
  out.clear();
  KeyWalk walk(shape);
  if (int rc = walk.load(io, path)) return rc;
  walk.run();
  if (walk.broken()) return kInvalidKeyFile;
  out = std::move(walk.entries());
  return kOk;
}

}  // namespace tav::storage
