// The file access of the web board: the system calls of the record engine, but every file is
// opened for reading only and nothing can be written, truncated or removed. The engine still
// takes its shared header lock for every read, so each read sees a file no station is halfway
// through changing.
#pragma once

#include "storage/file_io.h"

namespace tav::web {

class ReadOnlyIo final : public storage::FileIo {
 public:
  explicit ReadOnlyIo(storage::FileIo& inner) : inner_(inner) {}
  // Opens for reading whatever access is asked for; a create is refused (EROFS).
  int open(const std::string& path, int flags, int mode = 0644) override;
  int close(int fd) override { return inner_.close(fd); }
  ssize_t pread(int fd, void* buf, size_t n, off_t offset) override { return inner_.pread(fd, buf, n, offset); }
  ssize_t pwrite(int, const void*, size_t, off_t) override;  // always EROFS
  int lock(int fd, off_t start, off_t length, storage::LockKind kind, bool wait) override;  // always shared
  int unlock(int fd, off_t start, off_t length) override { return inner_.unlock(fd, start, length); }
  int truncate(int, off_t) override;                     // always EROFS
  int unlink(const std::string&) override;               // always EROFS
  off_t size(int fd) override { return inner_.size(fd); }

 private:
  storage::FileIo& inner_;
};

// A shared lock on a file's header byte for as long as the object lives, taken through a
// descriptor of its own: the engine's reads share it, while every station's change waits until
// a whole pass over the file is done. The wait for the lock blocks in the kernel.
class PassLock {
 public:
  PassLock(storage::FileIo& io, const std::string& path);
  ~PassLock();
  PassLock(const PassLock&) = delete;
  PassLock& operator=(const PassLock&) = delete;
  bool locked() const { return locked_; }

 private:
  storage::FileIo& io_;
  int fd_ = -1;
  bool locked_ = false;
};

}  // namespace tav::web
