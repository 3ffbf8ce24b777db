/*
 * Opens the printer device chosen by TAV_PRINTER. Printer::target trims the variable and decides
 * between a file and a shell command, and Printer::open passes that to open_file or open_pipe.
 * Either way the result is a PrinterStream whose write goes through write_all and stops at the
 * first error. That error is kept until close turns it, or the command's exit status, into a
 * message. The destructors call close, so a stream nobody closed still releases its descriptor and
 * waits for its child.
 */
#include "ui/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// The process environment, passed to posix_spawn so the command sees the same variables.
extern char** environ;

namespace tav::ui {

namespace {

// Only blanks and tabs are stripped, so a value of nothing but spaces counts as empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Writes everything, with SIGPIPE held off for this thread so that a printer command that has
// gone away gives EPIPE instead of ending the program.
int write_all(int fd, std::string_view bytes) {
  sigset_t pipe_set, old_set, pending;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  // A SIGPIPE already pending before the block is noted, so that below only a SIGPIPE raised by
  // these writes is consumed.
  sigpending(&pending);
  bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
  int err = 0;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // A write interrupted by a signal is retried; a partial write moves on past the bytes taken.
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  // With SIGPIPE blocked, the failed write leaves it pending. A zero-timeout sigtimedwait takes
  // it, so it is not delivered, ending the program, when the old mask is put back.
  if (err == EPIPE && !was_pending) {
    timespec zero{};
    sigtimedwait(&pipe_set, nullptr, &zero);
  }
  // Puts back the caller's mask, which may itself have blocked SIGPIPE.
  pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
  return err;
}

class FileStream final : public PrinterStream {
 public:
  FileStream(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FileStream() override { close(); }
  bool write(std::string_view bytes) override {
    // After the first failure nothing more is written, and err_ keeps that first error for close.
    if (fd_ < 0 || err_ != 0) return false;
    err_ = write_all(fd_, bytes);
    return err_ == 0;
  }
  std::string close() override {
    if (fd_ >= 0) {
      // A close error is kept only if no write error came first. Because fd_ becomes -1, a second
      // close, such as the destructor's, returns the same text again.
      if (::close(fd_) != 0 && err_ == 0) err_ = errno;
      fd_ = -1;
    }
    if (err_ == 0) return {};
    return "Printer file " + path_ + ": " + std::strerror(err_);
  }

 private:
  int fd_;
  std::string path_;
  int err_ = 0;
};

class PipeStream final : public PrinterStream {
 public:
  PipeStream(int fd, pid_t pid, std::string command) : fd_(fd), pid_(pid), command_(std::move(command)) {}
  ~PipeStream() override { close(); }
  bool write(std::string_view bytes) override {
    if (fd_ < 0 || err_ != 0) return false;
    err_ = write_all(fd_, bytes);
    return err_ == 0;
  }
  std::string close() override {
    // Closing the write end gives the command end of input, so it can finish and waitpid can
    // return.
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    if (pid_ > 0) {
      int status = 0;
      // The wait is retried when a signal interrupts it.
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      pid_ = -1;
      // 127 is the status sh exits with when it cannot find the command. Exit status is checked
      // before err_, so a command that failed and broke the pipe is reported by how it exited.
      if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        result_ = "Printer command not found: " + command_;
      } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        result_ = "Printer command failed (exit " + std::to_string(WEXITSTATUS(status)) +
                  "): " + command_;
      } else if (WIFSIGNALED(status)) {
        result_ = "Printer command ended by signal " + std::to_string(WTERMSIG(status)) + ": " +
                  command_;
      } else if (err_ != 0) {
        result_ = "Printer command " + command_ + ": " + std::strerror(err_);
      }
    }
    // result_ is kept, so a later close, such as the destructor's, returns the same text without
    // waiting again.
    return result_;
  }

 private:
  int fd_;
  pid_t pid_;
  std::string command_;
  int err_ = 0;
  std::string result_;
};

std::unique_ptr<PrinterStream> open_file(const std::string& path, std::string& error) {
  // O_APPEND adds each report at the file's end; the umask narrows 0666; O_CLOEXEC keeps the
  // descriptor out of printer commands spawned later.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "Cannot open printer file " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<FileStream>(fd, path);
}

std::unique_ptr<PrinterStream> open_pipe(const std::string& command, std::string& error) {
  if (command.empty()) {
    error = "No printer command after | in TAV_PRINTER";
    return nullptr;
  }
  int fds[2];
  // Both ends are close-on-exec. The dup2 action below gives the child a copy of the read end on
  // stdin that exec keeps, so the child never holds the write end and sees end of input when the
  // stream closes.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = "Cannot start printer command " + command + ": " + std::strerror(errno);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  // posix_spawn returns its error number instead of setting errno, hence strerror(rc) below.
  int rc = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    error = "Cannot start printer command " + command + ": " + std::strerror(rc);
    return nullptr;
  }
  return std::make_unique<PipeStream>(fds[1], pid, command);
}

}  // namespace

EnvLookup process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* v = std::getenv(std::string(name).c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
}

PrinterTarget Printer::target() const {
  // Without an env_ lookup the variable counts as unset.
  std::optional<std::string> value = env_ ? env_(kPrinterVariable) : std::nullopt;
  std::string_view v = value ? trim(*value) : std::string_view{};
  // Unset, empty or blank values fall back to printer.prn.
  if (v.empty()) return {false, std::string(kDefaultPrinterFile)};
  // The command is trimmed again after the '|', so "| lp" gives "lp"; a bare "|" leaves an empty
  // command that open_pipe rejects.
  if (v.front() == '|') return {true, std::string(trim(v.substr(1)))};
  // Anything else is a file path, taken as it stands after trimming.
  return {false, std::string(v)};
}

std::unique_ptr<PrinterStream> Printer::open(std::string& error) const {
  PrinterTarget t = target();
  return t.pipe ? open_pipe(t.where, error) : open_file(t.where, error);
}

}  // namespace tav::ui
