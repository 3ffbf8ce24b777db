// The one door through which the engine touches the disk: open, pread, pwrite, lock, unlock,
// truncate, unlink. Tests swap in a version that fails chosen calls to prove the engine's
// error paths.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tav::storage {

enum class LockKind { kShared, kExclusive };

// The errno open gives for a path that is there but not a regular file.
constexpr int kNotRegularFile = EMEDIUMTYPE;

// Every call returns -errno on failure. open never follows a symbolic link (-ELOOP) and refuses
// anything that is not a regular file (-kNotRegularFile), without waiting on a FIFO or a device:
// the office directory is writable by every user, and a link planted under an engine file's
// name must not let one user's station write another user's file. Locks are open-file-description locks: they belong to
// the descriptor, so two stations in one process that opened the same file exclude each other.
class FileIo {
 public:
  virtual ~FileIo() = default;
  virtual int open(const std::string& path, int flags, int mode = 0644) = 0;  // fd or -errno
  virtual int close(int fd) = 0;
  virtual ssize_t pread(int fd, void* buf, size_t n, off_t offset) = 0;
  virtual ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) = 0;
  // Takes a byte-range lock; with wait false a busy range gives -EAGAIN.
  virtual int lock(int fd, off_t start, off_t length, LockKind kind, bool wait) = 0;
  virtual int unlock(int fd, off_t start, off_t length) = 0;
  virtual int truncate(int fd, off_t length) = 0;
  virtual int unlink(const std::string& path) = 0;
  virtual off_t size(int fd) = 0;  // file size or -errno
};

// The real thing, straight onto the system calls.
class PosixIo final : public FileIo {
 public:
  int open(const std::string& path, int flags, int mode = 0644) override;
  int close(int fd) override;
  ssize_t pread(int fd, void* buf, size_t n, off_t offset) override;
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) override;
  int lock(int fd, off_t start, off_t length, LockKind kind, bool wait) override;
  int unlock(int fd, off_t start, off_t length) override;
  int truncate(int fd, off_t length) override;
  int unlink(const std::string& path) override;
  off_t size(int fd) override;
};

// A process-wide PosixIo for programs that need nothing else.
FileIo& posix_io();

// Opens an existing file for reading and writing, or creates it when there is none (O_EXCL: a
// name that appears meanwhile is opened as it is, never taken over through a link).
int open_or_create(FileIo& io, const std::string& path);
// As open_or_create, and the file emptied: a file made anew.
int create_empty(FileIo& io, const std::string& path);

// What a failed call's errno means, in words; the two refusals of open say what they refused.
std::string io_error_text(int err);

// Reads up to n bytes, retrying interrupted and partial reads; returns the bytes read (less
// than n only at the end of the file) or -errno.
ssize_t read_fully(FileIo& io, int fd, void* buf, size_t n, off_t offset);
// Writes all n bytes, retrying interrupted and partial writes; returns 0 or -errno.
int write_fully(FileIo& io, int fd, const void* buf, size_t n, off_t offset);

}  // namespace tav::storage
