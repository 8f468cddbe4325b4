// Whole-file reads and crash-safe replacement, with plain POSIX calls.
#include "machine/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace qz {
namespace {

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Best effort: makes the rename itself durable.
void syncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes the bytes to a temporary file beside the target, forces them to disk and renames
// the temporary file over the target, so that a failed or interrupted save leaves the old
// file as it was. Returns 0, or the operating system's error number.
int replaceFile(const std::string& target, std::string_view bytes) {
  const std::string temp = target + ".tmp";
  ::unlink(temp.c_str());  // a leftover of an interrupted save
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return errno;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  int error = writeAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  const std::size_t slash = target.rfind('/');
  syncDirectory(slash == std::string::npos ? std::string(".") : target.substr(0, std::max<std::size_t>(slash, 1)));
  return 0;
}

// Reads the whole file. Returns 0, or the operating system's error number.
int readFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  bytes.clear();
  char buffer[4096];  // a settings file is a few kilobytes
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return error;
}

}  // namespace

int PosixFiles::read(const std::string& path, std::string& bytes) { return readFile(path, bytes); }

int PosixFiles::replace(const std::string& path, std::string_view bytes) { return replaceFile(path, bytes); }

}  // namespace qz
