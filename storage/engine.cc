/*
 * Implements the engine's error register, its stop path and its wait reporting. A stop records the
 * code, lets the stop handler act, then throws EngineStop carrying the text error_text gives at
 * that moment. WaitWatch times a wait on the engine's clock and sends Wait notices through the
 * engine's wait handler.
 */
#include "storage/engine.h"

namespace tav::storage {

std::string stop_message(const std::string& path, int code) {
  return path + " :" + std::to_string(code);
}

EngineStop::EngineStop(std::string path, int code) : EngineStop(std::move(path), code, storage::error_text(code)) {}

EngineStop::EngineStop(std::string path, int code, const std::string& text)
    : std::runtime_error(stop_message(path, code) + " " + text), path_(std::move(path)), code_(code), text_(text) {}

Engine::Engine(FileIo& io, Clock& clock) : io_(&io), clock_(&clock) {}

std::string Engine::error_text() const {
  if (error_ == kProgramError) return own_text_;
  // The disk's own name is used only while the register still holds the DOS error that the kept
  // errno maps to. ENOSPC with code 14 reads "Disk full", but a later set_error(35) over the same
  // errno reads the table text.
  if (os_error_ != 0 && error_ == dos_error_from_errno(os_error_)) return os_failure_text(os_error_);
  return storage::error_text(error_);
}

void Engine::set_retry_limit(std::optional<int> seconds) {
  if (!seconds) {
    retry_limit_tenths_ = 0;
  } else {
    // 5 seconds stores 50 tenths; 0 or a negative count stores 1; nullopt stores 0, which means no
    // limit.
    retry_limit_tenths_ = *seconds <= 0 ? 1 : *seconds * 10;
  }
}

void Engine::stop(const std::string& path, int code) {
  error_ = code;
  if (stop_handler_) stop_handler_(path, code);
  throw EngineStop(path, code, error_text());
}

std::string wait_text(const Wait& w) {
  // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  std::string file = w.path.substr(w.path.find_last_of('/') + 1);
  std::string what;
  switch (w.what) {
    case Wait::What::kHeaderLock: what = "locked by another station"; break;
    case Wait::What::kHeldRecord: what = "record " + std::to_string(w.record) + " is held by another station"; break;
    case Wait::What::kTransaction: what = "a change by another station is pending"; break;
  }
  if (w.over) return "no longer waiting for " + file;
  return "waiting for " + file + ": " + what + " (" + std::to_string(w.waited_ms / 1000) + " s)";
}

bool worth_a_line(const Wait& w) {
  const int64_t s = w.waited_ms / 1000;
  return !w.over && (s == 1 || s % 10 == 0);
}

WaitWatch::WaitWatch(Engine& engine, Wait::What what, std::string path, uint32_t record)
    : engine_(engine), start_(engine.clock().monotonic_ms()) {
  wait_.what = what;
  wait_.path = std::move(path);
  wait_.record = record;
}

WaitWatch::~WaitWatch() {
  // A wait that was never reported while it lasted sends no closing notice either.
  if (told_at_ < 0) return;
  wait_.over = true;
  wait_.waited_ms = waited_ms();
  try {
    engine_.waiting(wait_);
  } catch (...) {
    // A handler that fails while the wait unwinds has nothing left to tell.
  }
}

int64_t WaitWatch::waited_ms() const { return engine_.clock().monotonic_ms() - start_; }

void WaitWatch::restart() { start_ = engine_.clock().monotonic_ms(); }

void WaitWatch::again() {
  int64_t now = engine_.clock().monotonic_ms();
  if (now - start_ < 1000 || (told_at_ >= 0 && now - told_at_ < 1000)) return;
  told_at_ = now;
  wait_.waited_ms = now - start_;
  engine_.waiting(wait_);
}

CriticalChoice Engine::critical(const CriticalError& e) {
  if (critical_handler_) return critical_handler_(e);
  return CriticalChoice::kFail;
}

}  // namespace tav::storage
