// A FileIo for tests that sits in front of the real one and misbehaves on purpose: it fails a
// chosen call (EIO, ENOSPC, EINTR, a short write), simulates a crash by keeping only the first k
// writes, and counts every call by kind so that tests can pin down how much I/O an operation does.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "storage/file_io.h"

namespace tav::storage::testing {

enum class IoCall { kOpen, kClose, kPread, kPwrite, kLock, kUnlock, kTruncate, kUnlink, kSize };
constexpr int kIoCallKinds = 9;
const char* io_call_name(IoCall c);

// How the armed call fails.
enum class Fault {
  kEio,         // -EIO, nothing done
  kEnospc,      // -ENOSPC, nothing done (on a read: -EIO)
  kEintr,       // -EINTR, nothing done: a caller that retries must get through
  kShortWrite,  // a pwrite writes only the first half of its bytes and says so; other calls -EIO
};

// What happens to the writes after the first k of a crash.
enum class Crash {
  kDropWrites,  // they report success but never reach the file (the machine lost them)
  kDie,         // the station is dead: every call but close and unlock fails with -EIO and
                // changes nothing (close and unlock pass, as the kernel drops a dead
                // process's descriptors and locks)
};

struct IoRecord {
  IoCall call;
  std::string file;  // base name of the file the descriptor was opened on
  off_t offset = 0;
  size_t length = 0;
};

class FaultyIo final : public FileIo {
 public:
  explicit FaultyIo(FileIo& inner = posix_io()) : inner_(&inner) {}

  // Fails the k-th counted call (1-based) from now on; `kinds` limits which calls count (empty:
  // every call). The fault fires once.
  void fail_call(int k, Fault fault, std::vector<IoCall> kinds = {});
  // Lets the next k writes (pwrite, truncate, unlink) through, then crashes as `mode` says.
  void crash_after_writes(int k, Crash mode);
  // Forgets any armed fault or crash; the station is alive again.
  void heal();

  bool fault_fired() const { return fired_; }
  bool crashed() const { return crashed_; }

  // Call counting. `record(true)` also keeps a log of every call (for failure messages).
  void reset_counts();
  void record(bool on) { recording_ = on; }
  int count(IoCall c) const { return counts_[static_cast<int>(c)]; }
  int total() const;
  const std::vector<IoRecord>& log() const { return log_; }
  std::string log_text() const;  // one call a line: "pread SIGNOUT.K01 512@1024"

  int open(const std::string& path, int flags, int mode = 0644) override;
  int close(int fd) override;
  ssize_t pread(int fd, void* buf, size_t n, off_t offset) override;
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) override;
  int lock(int fd, off_t start, off_t length, LockKind kind, bool wait) override;
  int unlock(int fd, off_t start, off_t length) override;
  int truncate(int fd, off_t length) override;
  int unlink(const std::string& path) override;
  off_t size(int fd) override;

 private:
  // Counts the call; returns true when an armed fault fires on it.
  bool note(IoCall c, const std::string& file, off_t offset, size_t length);
  // For a write: false when the crash swallows it (`result` then holds what to report).
  bool write_allowed(size_t n, ssize_t& result);
  bool dead() const { return crashed_ && crash_mode_ == Crash::kDie; }
  std::string name_of(int fd) const;

  FileIo* inner_;
  std::map<int, std::string> names_;
  std::array<int, kIoCallKinds> counts_{};
  bool recording_ = false;
  std::vector<IoRecord> log_;

  int fail_at_ = 0;  // 0: nothing armed
  int seen_ = 0;
  Fault fault_ = Fault::kEio;
  std::vector<IoCall> fault_kinds_;
  bool fired_ = false;

  int writes_left_ = -1;  // -1: no crash armed
  Crash crash_mode_ = Crash::kDropWrites;
  bool crashed_ = false;
};

}  // namespace tav::storage::testing
