// The memo file of a record file (NAME.MEM): a 6-byte header (signature, head of the free block
// list) and 256-byte blocks, each the number of the next block of its memo and 252 bytes of text.
// Nothing is cached: every call reads the header it needs and writes what it changed, under the
// data file's header lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/engine.h"

namespace tav::storage {

class MemoFile {
 public:
  MemoFile(Engine& engine, std::string path) : engine_(engine), path_(std::move(path)) {}
  ~MemoFile() { close(); }
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  const std::string& path() const { return path_; }
  bool is_open() const { return fd_ >= 0; }

  // Creates (or truncates) the file with an empty free list: 0 or the DOS error.
  int create();
  // 0, the DOS error of the open, or 60 for a short header or a wrong signature.
  int open(bool read_only);
  void close();

  // Fills `len` bytes with the memo that starts at block `first` (blanks for 0; trailing zero
  // bytes of a block read as blanks). 60 when a block of the chain is short or out of range.
  int read(uint32_t first, uint8_t* buf, size_t len);
  // Stores `len` bytes in ceil(len / 252) blocks, free blocks first; gives the first block.
  uint32_t write(const uint8_t* buf, size_t len);
  // Pushes the blocks of the memo that starts at `first` onto the free list.
  void release(uint32_t first, size_t len);

  // After an interrupted change: every block that no live memo uses (their first blocks are
  // `live`, memos of `len` bytes) goes on the free list, and a torn last block is padded.
  void mend(const std::vector<uint32_t>& live, size_t len);

  static size_t blocks_for(size_t len) { return (len + 251) / 252; }

 private:
  uint32_t read_free_head();
  void write_free_head(uint32_t head);
  uint32_t block_count();
  uint32_t read_next(uint32_t block);  // stops with 60 for a block out of range

  Engine& engine_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace tav::storage
