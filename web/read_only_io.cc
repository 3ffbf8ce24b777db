#include "web/read_only_io.h"

#include <fcntl.h>

#include <cerrno>

namespace tav::web {

int ReadOnlyIo::open(const std::string& path, int flags, int mode) {
  if (flags & (O_CREAT | O_TRUNC)) return -EROFS;
  return inner_.open(path, (flags & ~(O_ACCMODE | O_APPEND)) | O_RDONLY | O_CLOEXEC, mode);
}

ssize_t ReadOnlyIo::pwrite(int, const void*, size_t, off_t) { return -EROFS; }

int ReadOnlyIo::lock(int fd, off_t start, off_t length, storage::LockKind, bool wait) {
  // Nothing here writes, so a lock the engine asks for alone (opening a file takes one while
  // it checks the header) is taken shared: it keeps writers out all the same, and never shuts
  // out another reader. A descriptor open for reading could not take one alone anyway.
  return inner_.lock(fd, start, length, storage::LockKind::kShared, wait);
}

int ReadOnlyIo::truncate(int, off_t) { return -EROFS; }
int ReadOnlyIo::unlink(const std::string&) { return -EROFS; }

PassLock::PassLock(storage::FileIo& io, const std::string& path) : io_(io) {
  fd_ = io_.open(path, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  int r;
  do {
    r = io_.lock(fd_, 0, 1, storage::LockKind::kShared, true);
  } while (r == -EINTR);
  locked_ = r == 0;
}

PassLock::~PassLock() {
  if (fd_ < 0) return;
  if (locked_) io_.unlock(fd_, 0, 1);
  io_.close(fd_);
}

}  // namespace tav::web
