#include "storage/engine.h"

namespace tav::storage {

std::string stop_message(const std::string& path, int code) {
  return path + " :" + std::to_string(code);
}

EngineStop::EngineStop(std::string path, int code)
    : std::runtime_error(stop_message(path, code) + " " + storage::error_text(code)),
      path_(std::move(path)),
      code_(code) {}

EngineStop::EngineStop(std::string path, int code, const std::string& text)
    : std::runtime_error(stop_message(path, code) + " " + text), path_(std::move(path)), code_(code) {}

Engine::Engine(FileIo& io, Clock& clock) : io_(&io), clock_(&clock) {}

std::string Engine::error_text() const {
  if (error_ == kProgramError) return own_text_;
  if (os_error_ != 0 && error_ == dos_error_from_errno(os_error_)) {
    if (const char* name = os_error_name(os_error_)) return name;
  }
  return storage::error_text(error_);
}

void Engine::set_retry_limit(std::optional<int> seconds) {
  if (!seconds) {
    retry_limit_tenths_ = 0;
  } else {
    retry_limit_tenths_ = *seconds <= 0 ? 1 : *seconds * 10;
  }
}

void Engine::stop(const std::string& path, int code) {
  error_ = code;
  if (stop_handler_) stop_handler_(path, code);
  throw EngineStop(path, code, error_text());
}

CriticalChoice Engine::critical(const CriticalError& e) {
  if (critical_handler_) return critical_handler_(e);
  return CriticalChoice::kFail;
}

}  // namespace tav::storage
