// One station's record-engine context: its error register, the retry limit for waits on other
// stations, the handlers for errors that stop the program and for critical disk errors, and the
// clock and file I/O it runs on. Every open file belongs to one Engine; two Engines in one
// process are two independent stations.
#pragma once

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

 private:
  std::string path_;
  int code_;
};

// A write or read that the disk refused (EIO, ENOSPC, EROFS, ...): what the operator chose.
enum class CriticalChoice { kRetry, kFail, kAbort };
struct CriticalError {
  std::string path;
  bool writing = false;
  int err = 0;  // errno
};

class Engine {
 public:
  // Gives the text "path :" followed by the error, as the stop shows it.
  using StopHandler = std::function<void(const std::string& path, int code)>;
  using CriticalHandler = std::function<CriticalChoice(const CriticalError&)>;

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

 private:
  FileIo* io_;
  Clock* clock_;
  int error_ = 0;
  int os_error_ = 0;
  std::string own_text_;
  int retry_limit_tenths_ = 0;
  StopHandler stop_handler_;
  CriticalHandler critical_handler_;
};

// The text a stop shows: the file's path, " :" and the error number.
std::string stop_message(const std::string& path, int code);

}  // namespace tav::storage
