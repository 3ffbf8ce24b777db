// Reads and writes of an open engine file with the engine's failure rules: a failed read or write
// stops the program with the DOS error and the file's path; a disk that refuses a write or read
// (EIO, ENOSPC, EROFS) first asks the critical-error handler, whose Retry repeats the request,
// Fail lets the operation fail with the DOS error and Abort stops with 71.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "storage/engine.h"

namespace tav::storage {

class Disk {
 public:
  Disk(Engine& engine, int fd, const std::string& path) : engine_(engine), fd_(fd), path_(path) {}

  // Returns the bytes read: fewer than n only at the end of the file.
  size_t read(void* buf, size_t n, off_t offset);
  void write(const void* buf, size_t n, off_t offset);
  // Cuts or extends the file.
  void resize(off_t length);
  off_t size();

 private:
  // Handles a failed call: returns when the handler asks to retry, otherwise stops.
  void failed(int err, bool writing);

  Engine& engine_;
  int fd_;
  const std::string& path_;
};

}  // namespace tav::storage
