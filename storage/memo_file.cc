/*
 * Keeps memo text in a file of fixed-size blocks after a header, each block holding a 4-byte
 * number of the next block (0 ends a chain) and then text. The header holds a signature and the
 * head of a free list, which is chained through the same next fields. write takes blocks off the
 * free list and appends the rest, release pushes a chain back onto it, and mend rebuilds it from
 * the chains still in use. create leaves the file closed, so the other calls need open first.
 */
#include "storage/memo_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "storage/data_format.h"
#include "storage/disk.h"

namespace tav::storage {

namespace {
// Block numbers start at 1, so block 1 sits right after the header; block 3 starts at the header
// size plus two block sizes.
off_t block_offset(uint32_t block) {
  return kMemoHeaderSize + static_cast<off_t>(block - 1) * kMemoBlockSize;
}
}  // namespace

int MemoFile::create() {
  close();
  int fd = create_empty(engine_.io(), path_);
  if (fd < 0) return dos_error_from_errno(-fd);
  fd_ = fd;
  // A free head of 0 is an empty free list.
  MemoHeader h{kMemoSignature, 0};
  Disk(engine_, fd_, path_).write(&h, sizeof h, 0);
  close();
  return 0;
}

int MemoFile::open(bool read_only) {
  close();
  int fd = engine_.io().open(path_, read_only ? O_RDONLY : O_RDWR);
  // A missing file counts as an invalid memo file, not as an operating-system failure.
  if (fd == -ENOENT) return kInvalidMemoFile;
  if (fd < 0) return engine_.os_failure(-fd);
  fd_ = fd;
  MemoHeader h{};
  if (Disk(engine_, fd_, path_).read(&h, sizeof h, 0) < sizeof h || h.signature != kMemoSignature) {
    close();
    return kInvalidMemoFile;
  }
  return 0;
}

void MemoFile::close() {
  if (fd_ >= 0) engine_.io().close(fd_);
  fd_ = -1;
}

uint32_t MemoFile::read_free_head() {
  MemoHeader h{};
  if (Disk(engine_, fd_, path_).read(&h, sizeof h, 0) < sizeof h || h.signature != kMemoSignature) {
    // These helpers return a block number, not an error, so a damaged header goes to engine_.stop.
    engine_.stop(path_, kInvalidMemoFile);
  }
  return h.free_head;
}

void MemoFile::write_free_head(uint32_t head) {
  MemoHeader h{kMemoSignature, head};
  Disk(engine_, fd_, path_).write(&h, sizeof h, 0);
}

uint32_t MemoFile::block_count() {
  off_t size = Disk(engine_, fd_, path_).size();
  return size <= kMemoHeaderSize ? 0 : static_cast<uint32_t>((size - kMemoHeaderSize) / kMemoBlockSize);
}

uint32_t MemoFile::read_next(uint32_t block) {
  uint32_t next = 0;
  // A block of 0 or beyond the file's whole blocks is refused before any read.
  if (block == 0 || block > block_count() ||
      Disk(engine_, fd_, path_).read(&next, 4, block_offset(block)) < 4) {
    engine_.stop(path_, kInvalidMemoFile);
  }
  return next;
}

int MemoFile::read(uint32_t first, uint8_t* buf, size_t len) {
  // Blank-filling first makes text past the end of the chain, and dropped zero bytes, read as
  // spaces.
  std::memset(buf, ' ', len);
  uint32_t block = first;
  uint8_t raw[kMemoBlockSize];
  for (size_t done = 0; block != 0 && done < len;) {
    if (Disk(engine_, fd_, path_).read(raw, sizeof raw, block_offset(block)) < sizeof raw) {
      return kInvalidMemoFile;
    }
    size_t take = std::min<size_t>(kMemoTextPerBlock, len - done);
    size_t keep = take;
    while (keep > 0 && raw[4 + keep - 1] == 0) --keep;  // trailing zero bytes read as blanks
    std::memcpy(buf + done, raw + 4, keep);
    // done advances by the full take even when trailing zeros were dropped, so the next block's
    // text lands at its proper place.
    done += take;
    std::memcpy(&block, raw, 4);
  }
  return 0;
}

uint32_t MemoFile::write(const uint8_t* buf, size_t len) {
  const size_t need = blocks_for(len);
  if (need == 0) return 0;
  Disk disk(engine_, fd_, path_);

  // Take blocks off the free list while it lasts, then append.
  std::vector<uint32_t> blocks;
  uint32_t head = read_free_head();
  while (blocks.size() < need && head != 0) {
    // A block met twice means the list loops, found by a linear search of the blocks already
    // taken.
    if (std::find(blocks.begin(), blocks.end(), head) != blocks.end()) {
      engine_.stop(path_, kInvalidMemoFile);  // the free list runs in a circle
    }
    blocks.push_back(head);
    head = read_next(head);
  }
  if (blocks.size() < need) {
    uint32_t count = block_count();
    // New blocks follow the last whole block; a torn tail is padded out before they are numbered.
    off_t whole = block_offset(count + 1);
    if (disk.size() != whole) disk.resize(whole);  // pad to whole blocks with zeros
    while (blocks.size() < need) blocks.push_back(++count);
  }

  uint8_t raw[kMemoBlockSize];
  for (size_t i = 0; i < need; ++i) {
    std::memset(raw, 0, sizeof raw);
    // Each block names the next one chosen, the last names 0, so a chain may jump around the file.
    uint32_t next = i + 1 < need ? blocks[i + 1] : 0;
    std::memcpy(raw, &next, 4);
    size_t at = i * kMemoTextPerBlock;
    std::memcpy(raw + 4, buf + at, std::min<size_t>(kMemoTextPerBlock, len - at));
    disk.write(raw, sizeof raw, block_offset(blocks[i]));
  }
  // The head left is the first free block not taken.
  write_free_head(head);
  return blocks.front();
}

void MemoFile::release(uint32_t first, size_t len) {
  if (first == 0) return;
  Disk disk(engine_, fd_, path_);
  uint32_t head = read_free_head();
  uint32_t block = first;
  // Each block goes onto the front of the free list, so a released chain ends up there in reverse
  // order.
  for (size_t i = 0; i < blocks_for(len) && block != 0; ++i) {
    uint32_t next = read_next(block);
    disk.write(&head, 4, block_offset(block));
    head = block;
    block = next;
  }
  write_free_head(head);
}

void MemoFile::mend(const std::vector<uint32_t>& live, size_t len) {
  Disk disk(engine_, fd_, path_);
  off_t size = disk.size();
  if (size > kMemoHeaderSize && (size - kMemoHeaderSize) % kMemoBlockSize != 0) {
    // block_count rounds down, so with 2.5 blocks after the header it is 2 and the file grows to 3
    // whole blocks.
    disk.resize(block_offset(block_count() + 2));  // a torn block at the end, made whole
  }
  const uint32_t count = block_count();
  std::vector<bool> used(size_t{count} + 1, false);
  for (uint32_t first : live) {
    uint32_t block = first;
    // Stopping at an out-of-range or already marked block keeps a looping or shared chain from
    // running on.
    for (size_t i = 0; i < blocks_for(len) && block != 0 && block <= count && !used[block]; ++i) {
      used[block] = true;
      uint32_t next = 0;
      if (disk.read(&next, 4, block_offset(block)) < 4) break;
      block = next;
    }
  }
  // Chained upwards, so that the lowest free block is taken first.
  uint32_t head = 0;
  for (uint32_t b = count; b >= 1; --b) {
    if (used[b]) continue;
    uint32_t next = 0;
    disk.read(&next, 4, block_offset(b));
    // Links already right are not rewritten.
    if (next != head) disk.write(&head, 4, block_offset(b));
    head = b;
  }
  if (head != read_free_head()) write_free_head(head);
}

}  // namespace tav::storage
