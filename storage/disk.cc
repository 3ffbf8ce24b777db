/*
 * Wraps one open file's reads, writes, size and truncation so that each call either succeeds or
 * goes through failed(). failed() either returns, so the loop repeats the request, or stops the
 * program through the engine.
 */
#include "storage/disk.h"

#include <cerrno>

namespace tav::storage {

void Disk::failed(int err, bool writing) {
  engine_.set_os_error(err);
  // Only these three errors ask the critical handler. Any other errno stops at once with its DOS
  // error; ENOENT, for example, stops with 2.
  if (err == EIO || err == ENOSPC || err == EROFS) {
    switch (engine_.critical(CriticalError{path_, writing, err})) {
      case CriticalChoice::kRetry: return;
      case CriticalChoice::kAbort: engine_.stop(path_, kCriticalErrorAbort);
      case CriticalChoice::kFail: break;
    }
  }
  engine_.stop(path_, dos_error_from_errno(err));
}

size_t Disk::read(void* buf, size_t n, off_t offset) {
  for (;;) {
    ssize_t r = read_fully(engine_.io(), fd_, buf, n, offset);
    if (r >= 0) return static_cast<size_t>(r);
    failed(static_cast<int>(-r), false);
  }
}

void Disk::write(const void* buf, size_t n, off_t offset) {
  for (;;) {
    int r = write_fully(engine_.io(), fd_, buf, n, offset);
    if (r == 0) return;
    failed(-r, true);
  }
}

void Disk::resize(off_t length) {
  for (;;) {
    int r = engine_.io().truncate(fd_, length);
    if (r == 0) return;
    failed(-r, true);
  }
}

off_t Disk::size() {
  for (;;) {
    off_t r = engine_.io().size(fd_);
    if (r >= 0) return r;
    failed(static_cast<int>(-r), false);
  }
}

}  // namespace tav::storage
