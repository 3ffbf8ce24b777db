#include "storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tav::storage {

int PosixIo::open(const std::string& path, int flags, int mode) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -kNotRegularFile;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int open_or_create(FileIo& io, const std::string& path) {
  for (int tries = 0;; ++tries) {
    int fd = io.open(path, O_RDWR);
    if (fd != -ENOENT || tries == 3) return fd;
    fd = io.open(path, O_RDWR | O_CREAT | O_EXCL);
    if (fd != -EEXIST) return fd;
  }
}

int create_empty(FileIo& io, const std::string& path) {
  int fd = open_or_create(io, path);
  if (fd < 0) return fd;
  if (int r = io.truncate(fd, 0); r < 0) {
    io.close(fd);
    return r;
  }
  return fd;
}

std::string io_error_text(int err) {
  if (err == ELOOP) return "is a symbolic link, which is refused";
  if (err == kNotRegularFile) return "is not a regular file";
  return std::strerror(err);
}

int PosixIo::close(int fd) { return ::close(fd) < 0 ? -errno : 0; }

ssize_t PosixIo::pread(int fd, void* buf, size_t n, off_t offset) {
  ssize_t r = ::pread(fd, buf, n, offset);
  return r < 0 ? -errno : r;
}

ssize_t PosixIo::pwrite(int fd, const void* buf, size_t n, off_t offset) {
  ssize_t r = ::pwrite(fd, buf, n, offset);
  return r < 0 ? -errno : r;
}

int PosixIo::lock(int fd, off_t start, off_t length, LockKind kind, bool wait) {
  struct flock fl {};
  fl.l_type = kind == LockKind::kShared ? F_RDLCK : F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) < 0) {
    return errno == EACCES ? -EAGAIN : -errno;
  }
  return 0;
}

int PosixIo::unlock(int fd, off_t start, off_t length) {
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  return ::fcntl(fd, F_OFD_SETLK, &fl) < 0 ? -errno : 0;
}

int PosixIo::truncate(int fd, off_t length) { return ::ftruncate(fd, length) < 0 ? -errno : 0; }

int PosixIo::unlink(const std::string& path) { return ::unlink(path.c_str()) < 0 ? -errno : 0; }

off_t PosixIo::size(int fd) {
  off_t end = ::lseek(fd, 0, SEEK_END);
  return end < 0 ? -errno : end;
}

FileIo& posix_io() {
  static PosixIo io;  // stateless: safe to share between stations
  return io;
}

ssize_t read_fully(FileIo& io, int fd, void* buf, size_t n, off_t offset) {
  size_t done = 0;
  auto* p = static_cast<unsigned char*>(buf);
  while (done < n) {
    ssize_t r = io.pread(fd, p + done, n - done, offset + static_cast<off_t>(done));
    if (r == -EINTR) continue;
    if (r < 0) return r;
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(done);
}

int write_fully(FileIo& io, int fd, const void* buf, size_t n, off_t offset) {
  size_t done = 0;
  const auto* p = static_cast<const unsigned char*>(buf);
  while (done < n) {
    ssize_t r = io.pwrite(fd, p + done, n - done, offset + static_cast<off_t>(done));
    if (r == -EINTR) continue;
    if (r < 0) return static_cast<int>(r);
    if (r == 0) return -EIO;
    done += static_cast<size_t>(r);
  }
  return 0;
}

}  // namespace tav::storage
