// One station's record-engine context: its error register, the retry limit for waits on other
// stations, the handlers for errors that stop the program and for critical disk errors, and the
// clock and file I/O it runs on. Every open file belongs to one Engine; two Engines in one
// process are two independent stations.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "storage/clock.h"
#include "storage/errors.h"
#include "storage/file_io.h"

namespace tav::storage {

// Thrown when an error stops the program and the stop handler did not end it (tests use this).
class EngineStop : public std::runtime_error {
 public:
  EngineStop(std::string path, int code);
  EngineStop(std::string path, int code, const std::string& text);
  const std::string& path() const { return path_; }
  int code() const { return code_; }
  // The message text: the disk's own word for a failure it reported ("Disk full"), else the
  // code's text.
  const std::string& text() const { return text_; }

 private:
  std::string path_;
  int code_;
  std::string text_;
};

// The wait limit of the office's programs: the board's, and the one rostel and tavdb use.
constexpr int kOfficeRetryLimitSeconds = 60;

// A write or read that the disk refused (EIO, ENOSPC, EROFS, ...), or a file whose header lock
// another station has held for the whole retry limit: what the operator chose.
enum class CriticalChoice { kRetry, kFail, kAbort };
struct CriticalError {
  std::string path;
  bool writing = false;
  int err = 0;             // errno; EAGAIN for a lock held elsewhere
  bool lock_held = false;  // the header lock held elsewhere for the whole retry limit
};

// What a station waits for, told to the wait handler once the wait has lasted a second, then
// about once a second, and once more (over) when it ends.
struct Wait {
  enum class What { kHeaderLock, kHeldRecord, kTransaction };
  What what = What::kHeaderLock;
  std::string path;
  uint32_t record = 0;  // the held record
  int64_t waited_ms = 0;
  bool over = false;
};
// "waiting for SIGNOUT.DAT: record 5 is held by another station (3 s)".
std::string wait_text(const Wait& w);
// For a command's standard error: the first notice of a wait and one every ten seconds after.
bool worth_a_line(const Wait& w);

class Engine {
 public:
  // Gives the text "path :" followed by the error, as the stop shows it.
  using StopHandler = std::function<void(const std::string& path, int code)>;
  using CriticalHandler = std::function<CriticalChoice(const CriticalError&)>;
  using WaitHandler = std::function<void(const Wait&)>;

  explicit Engine(FileIo& io = posix_io(), Clock& clock = system_clock());
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  FileIo& io() { return *io_; }
  Clock& clock() { return *clock_; }

  // Error register: every operation clears it first and leaves its outcome.
  int error_code() const { return error_; }
  // ERROR: "" for 0, the table text, own text for 999; a DOS error that came from a failure
  // the disk named (ENOSPC, EIO, ...) reads as that name ("Disk full", "I/O error").
  std::string error_text() const;
  void clear_error() {
    error_ = 0;
    os_error_ = 0;
  }
  // The errno behind the DOS error an operation is about to report.
  void set_os_error(int err) { os_error_ = err; }
  // The DOS error of a failure the system reported (errno `err`), with the errno kept so that
  // the error's text names it ("Symbolic link refused", "Disk full").
  int os_failure(int err) {
    os_error_ = err;
    return dos_error_from_errno(err);
  }
  void set_error(int code) { error_ = code; }
  void set_program_error(std::string text) {
    error_ = kProgramError;
    own_text_ = std::move(text);
  }

  // Retry limit in tenths of a second; 0 means none. set_retry_limit(n) stores n * 10 (n = 0
  // stores one tenth); set_retry_limit(nullopt) turns the limit off.
  void set_retry_limit(std::optional<int> seconds);
  int retry_limit_tenths() const { return retry_limit_tenths_; }

  // Errors that end the program go here. The handler may end the process; if it returns, the
  // engine throws EngineStop so the operation does not carry on.
  void set_stop_handler(StopHandler handler) { stop_handler_ = std::move(handler); }
  [[noreturn]] void stop(const std::string& path, int code);

  // Disk errors on read or write ask this handler; without one the operation fails.
  void set_critical_handler(CriticalHandler handler) { critical_handler_ = std::move(handler); }
  CriticalChoice critical(const CriticalError& e);

  // Waits on other stations are told here (the board's status line, a line on standard error).
  void set_wait_handler(WaitHandler handler) { wait_handler_ = std::move(handler); }
  void waiting(const Wait& w) {
    if (wait_handler_) wait_handler_(w);
  }

 private:
  FileIo* io_;
  Clock* clock_;
  int error_ = 0;
  int os_error_ = 0;
  std::string own_text_;
  int retry_limit_tenths_ = 0;
  StopHandler stop_handler_;
  CriticalHandler critical_handler_;
  WaitHandler wait_handler_;
};

// Follows one wait: tells the engine's wait handler once it has lasted a second, then once a
// second, and that it is over when the watcher goes.
class WaitWatch {
 public:
  WaitWatch(Engine& engine, Wait::What what, std::string path, uint32_t record = 0);
  ~WaitWatch();
  WaitWatch(const WaitWatch&) = delete;
  WaitWatch& operator=(const WaitWatch&) = delete;
  // Another try failed: tells the handler when a second has passed since it last did.
  void again();
  int64_t waited_ms() const;
  void restart();

 private:
  Engine& engine_;
  Wait wait_;
  int64_t start_;
  int64_t told_at_ = -1;
};

// The text a stop shows: the file's path, " :" and the error number.
std::string stop_message(const std::string& path, int code);

}  // namespace tav::storage
