#include "storage/tests/faulty_io.h"

#include <algorithm>
#include <fcntl.h>

#include <cerrno>
#include <sstream>

namespace tav::storage::testing {

const char* io_call_name(IoCall c) {
  static const char* const kNames[kIoCallKinds] = {"open",   "close",    "pread",
                                                   "pwrite", "lock",     "unlock",
                                                   "truncate", "unlink", "size"};
  return kNames[static_cast<int>(c)];
}

void FaultyIo::fail_call(int k, Fault fault, std::vector<IoCall> kinds) {
  fail_at_ = k;
  seen_ = 0;
  fault_ = fault;
  fault_kinds_ = std::move(kinds);
  if (fault == Fault::kShortWrite && fault_kinds_.empty()) fault_kinds_ = {IoCall::kPwrite};
  fired_ = false;
}

void FaultyIo::crash_after_writes(int k, Crash mode) {
  writes_left_ = k;
  crash_mode_ = mode;
  crashed_ = false;
}

void FaultyIo::heal() {
  fail_at_ = 0;
  seen_ = 0;
  fired_ = false;
  writes_left_ = -1;
  crashed_ = false;
}

void FaultyIo::reset_counts() {
  counts_.fill(0);
  log_.clear();
}

int FaultyIo::total() const {
  int n = 0;
  for (int c : counts_) n += c;
  return n;
}

std::string FaultyIo::log_text() const {
  std::ostringstream out;
  for (const IoRecord& r : log_) {
    out << io_call_name(r.call) << ' ' << r.file;
    if (r.call == IoCall::kPread || r.call == IoCall::kPwrite || r.call == IoCall::kLock ||
        r.call == IoCall::kUnlock) {
      out << ' ' << r.length << '@' << r.offset;
    }
    out << '\n';
  }
  return out.str();
}

std::string FaultyIo::name_of(int fd) const {
  auto it = names_.find(fd);
  return it == names_.end() ? "fd" + std::to_string(fd) : it->second;
}

bool FaultyIo::note(IoCall c, const std::string& file, off_t offset, size_t length) {
  ++counts_[static_cast<int>(c)];
  if (recording_) log_.push_back({c, file, offset, length});
  if (fail_at_ == 0 || fired_) return false;
  if (!fault_kinds_.empty() &&
      std::find(fault_kinds_.begin(), fault_kinds_.end(), c) == fault_kinds_.end()) {
    return false;
  }
  if (++seen_ < fail_at_) return false;
  fired_ = true;
  return true;
}

bool FaultyIo::write_allowed(size_t n, ssize_t& result) {
  if (dead()) {
    result = -EIO;
    return false;
  }
  if (writes_left_ < 0) return true;
  if (!crashed_ && writes_left_ > 0) {
    --writes_left_;
    return true;
  }
  crashed_ = true;
  result = crash_mode_ == Crash::kDie ? -EIO : static_cast<ssize_t>(n);
  return false;
}

static int fault_errno(Fault f) {
  switch (f) {
    case Fault::kEnospc: return -ENOSPC;
    case Fault::kEintr: return -EINTR;
    default: return -EIO;
  }
}

int FaultyIo::open(const std::string& path, int flags, int mode) {
  auto slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (note(IoCall::kOpen, base, 0, 0)) return fault_errno(fault_);
  if (dead()) return -EIO;
  if ((flags & O_TRUNC) && writes_left_ >= 0) {
    ssize_t r = 0;
    if (!write_allowed(0, r)) return r < 0 ? static_cast<int>(r) : -EIO;
  }
  int fd = inner_->open(path, flags, mode);
  if (fd >= 0) names_[fd] = base;
  return fd;
}

int FaultyIo::close(int fd) {
  note(IoCall::kClose, name_of(fd), 0, 0);  // a close always happens, even when "failed"
  names_.erase(fd);
  return inner_->close(fd);
}

ssize_t FaultyIo::pread(int fd, void* buf, size_t n, off_t offset) {
  if (note(IoCall::kPread, name_of(fd), offset, n)) {
    return fault_ == Fault::kEintr ? -EINTR : -EIO;
  }
  if (dead()) return -EIO;
  return inner_->pread(fd, buf, n, offset);
}

ssize_t FaultyIo::pwrite(int fd, const void* buf, size_t n, off_t offset) {
  if (note(IoCall::kPwrite, name_of(fd), offset, n)) {
    if (fault_ == Fault::kShortWrite && n > 1) {
      ssize_t r = 0;
      if (!write_allowed(n / 2, r)) return r < 0 ? r : static_cast<ssize_t>(n / 2);
      return inner_->pwrite(fd, buf, n / 2, offset);
    }
    return fault_errno(fault_);
  }
  ssize_t r = 0;
  if (!write_allowed(n, r)) return r;
  return inner_->pwrite(fd, buf, n, offset);
}

int FaultyIo::lock(int fd, off_t start, off_t length, LockKind kind, bool wait) {
  if (note(IoCall::kLock, name_of(fd), start, static_cast<size_t>(length))) {
    return fault_errno(fault_);
  }
  if (dead()) return -EIO;
  return inner_->lock(fd, start, length, kind, wait);
}

int FaultyIo::unlock(int fd, off_t start, off_t length) {
  if (note(IoCall::kUnlock, name_of(fd), start, static_cast<size_t>(length))) {
    return fault_errno(fault_);
  }
  return inner_->unlock(fd, start, length);
}

int FaultyIo::truncate(int fd, off_t length) {
  if (note(IoCall::kTruncate, name_of(fd), length, 0)) return fault_errno(fault_);
  ssize_t r = 0;
  if (!write_allowed(0, r)) return static_cast<int>(r);
  return inner_->truncate(fd, length);
}

int FaultyIo::unlink(const std::string& path) {
  if (note(IoCall::kUnlink, path, 0, 0)) return fault_errno(fault_);
  ssize_t r = 0;
  if (!write_allowed(0, r)) return static_cast<int>(r);
  return inner_->unlink(path);
}

off_t FaultyIo::size(int fd) {
  if (note(IoCall::kSize, name_of(fd), 0, 0)) return fault_errno(fault_);
  if (dead()) return -EIO;
  return inner_->size(fd);
}

}  // namespace tav::storage::testing
