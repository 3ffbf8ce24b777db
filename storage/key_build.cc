#include "storage/key_build.h"

#include <cstring>

#include "storage/key_node.h"
#include "storage/key_tree.h"

namespace tav::storage {

using keynode::put_u32;

namespace {

constexpr size_t kBatchNodes = 2048;  // 1 MiB per write

// Collects consecutive nodes and writes them in large batches.
class NodeWriter {
 public:
  NodeWriter(Engine& engine, const std::string& path, int fd)
      : engine_(engine), path_(path), fd_(fd), buffer_(kBatchNodes * kNodeSize) {}

  // The next node's bytes, zeroed; node numbers must come in ascending order without gaps.
  uint8_t* next_node(uint32_t number) {
    if (used_ == 0) first_ = number;
    uint8_t* p = &buffer_[used_ * kNodeSize];
    std::memset(p, 0, kNodeSize);
    ++used_;
    return p;
  }
  int maybe_flush() { return used_ == kBatchNodes ? flush() : kOk; }
  int flush() {
    if (used_ == 0) return kOk;
    int rc = key_write(engine_, path_, fd_, buffer_.data(), used_ * kNodeSize,
                       off_t(first_) * kNodeSize);
    used_ = 0;
    return rc;
  }

 private:
  Engine& engine_;
  const std::string& path_;
  int fd_;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  uint32_t first_ = 0;
};

}  // namespace

int build_key_tree(Engine& engine, const std::string& path, int fd, const KeyShape& shape,
                   const std::vector<KeyEntryRef>& sorted) {
  const size_t max = size_t(shape.max_entries());
  const int es = shape.entry_size();
  const size_t klen = shape.key_length;
  const size_t n = sorted.size();

  // Node counts per level, leaves first; there is always at least one (empty) leaf.
  std::vector<size_t> counts{n == 0 ? 1 : (n + max - 1) / max};
  while (counts.back() > 1) counts.push_back((counts.back() + max - 1) / max);
  std::vector<uint32_t> first_number(counts.size());
  uint64_t total = 0;
  for (size_t level = 0; level < counts.size(); ++level) {
    first_number[level] = uint32_t(total + 1);
    total += counts[level];
  }
  if (total > 0xFFFFFFFFu || counts.size() > size_t(keynode::kMaxDepth)) return kInsufficientMemory;

  int rc = engine.io().truncate(fd, 0);
  if (rc < 0) return dos_error_from_errno(-rc);

  NodeWriter writer(engine, path, fd);
  // The highest value under each node of the level just written.
  std::vector<const uint8_t*> highs(counts[0]);
  for (size_t i = 0; i < counts[0]; ++i) {
    const uint32_t number = first_number[0] + uint32_t(i);
    uint8_t* node = writer.next_node(number);
    const size_t begin = i * max;
    const size_t count = n == 0 ? 0 : std::min(max, n - begin);
    node[0] = uint8_t(count);
    put_u32(node + 1, i + 1 < counts[0] ? number + 1 : 0);
    put_u32(node + 5, i > 0 ? number - 1 : 0);
    put_u32(node + 9, counts.size() > 1 ? first_number[1] + uint32_t(i / max) : 0);
    uint8_t* e = node + keynode::kNodeHead;
    for (size_t k = 0; k < count; ++k, e += es) {
      put_u32(e, sorted[begin + k].record);
      if (klen > 0) std::memcpy(e + 4, sorted[begin + k].value, klen);
    }
    highs[i] = count > 0 ? sorted[begin + count - 1].value : nullptr;
    if ((rc = writer.maybe_flush())) return rc;
  }
  for (size_t level = 1; level < counts.size(); ++level) {
    std::vector<const uint8_t*> upper(counts[level]);
    const size_t children = counts[level - 1];
    for (size_t i = 0; i < counts[level]; ++i) {
      const uint32_t number = first_number[level] + uint32_t(i);
      uint8_t* node = writer.next_node(number);
      const size_t begin = i * max;
      const size_t count = std::min(max, children - begin);
      node[0] = uint8_t(count);
      put_u32(node + 1, i + 1 < counts[level] ? number + 1 : 0);
      put_u32(node + 5, i > 0 ? number - 1 : 0);
      put_u32(node + 9,
              level + 1 < counts.size() ? first_number[level + 1] + uint32_t(i / max) : 0);
      uint8_t* e = node + keynode::kNodeHead;
      for (size_t k = 0; k < count; ++k, e += es) {
        put_u32(e, first_number[level - 1] + uint32_t(begin + k));
        if (klen > 0) std::memcpy(e + 4, highs[begin + k], klen);
      }
      upper[i] = highs[begin + count - 1];
      if ((rc = writer.maybe_flush())) return rc;
    }
    highs.swap(upper);
  }
  if ((rc = writer.flush())) return rc;

  KeyHeader h = keynode::empty_header(shape);
  h.root = uint32_t(total);
  h.entries = uint32_t(n);
  h.nodes = uint32_t(total);
  h.last_leaf = first_number[0] + uint32_t(counts[0]) - 1;
  h.first_record = n > 0 ? sorted.front().record : 0;
  h.last_record = n > 0 ? sorted.back().record : 0;
  h.depth = uint16_t(counts.size());
  uint8_t block[kNodeSize] = {};
  keynode::encode_header(h, block);
  return key_write(engine, path, fd, block, sizeof block, 0);
}

}  // namespace tav::storage
