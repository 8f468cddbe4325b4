// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads, crash-safe replacement, the lock of a replaced file and one-write
// appends, with plain POSIX calls.
#include "machine/posix_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "machine/file_descriptor.h"

namespace qz {
namespace {

// The longest chain of links followed before the save gives up, as the kernel does.
constexpr int kMostLinks = 40;

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Best effort: makes the rename itself durable.
void syncDirectory(const std::string& dir) {
  FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// Overwrites an open file from its start and forces it to disk. An interruption can leave
// a mix of old and new bytes: this is only for a directory where no new file can be made.
int writeInPlace(FileDescriptor& file, std::string_view bytes) {
  int error = writeAll(file.get(), bytes);
  if (error == 0 && ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) error = errno;
  if (error == 0 && ::fsync(file.get()) != 0) error = errno;
  const int closeError = file.close();
  return error != 0 ? error : closeError;
}

// Names tried for a temporary file before a save gives up on making one.
constexpr int kMostTemporaryNames = 100;

// Makes a temporary file beside the target under a name of this process's own
// ("SYS.CFG.4711-0.tmp"), never one that exists already: a file another writer left is
// left alone. Returns its descriptor, or -1 with errno set.
int makeTemporary(const std::string& target, std::string& temp) {
  for (int attempt = 0; attempt < kMostTemporaryNames; ++attempt) {
    temp = target + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes the bytes to a temporary file of its own beside the target, forces them to disk
// and renames it over the target, so that a failed or interrupted save leaves the old file
// as it was. Only this save's own temporary file is ever removed. The target is saved only
// where this user may write it: something that is not a regular file, or a file the user
// may not write, is left alone; in a directory where no temporary file can be made, a
// writable target is overwritten in place. The new file keeps the old one's mode, and its
// owner and group where the process may set them. Returns 0, or the operating system's
// error number.
int replaceFile(const std::string& target, std::string_view bytes) {
  struct stat old {};
  const bool exists = ::lstat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EACCES;
  // Opening the old file for writing asks the same permission a plain write would.
  const int currentFd = exists ? ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (exists && currentFd < 0) return errno;
  FileDescriptor current(currentFd);
  std::string temp;
  const int tempFd = makeTemporary(target, temp);
  if (tempFd < 0) {
    const int error = errno;
    // EEXIST: every name this process may use is taken by leftovers.
    return exists && (error == EACCES || error == EPERM || error == EEXIST) ? writeInPlace(current, bytes) : error;
  }
  FileDescriptor fd(tempFd);
  if (exists) {
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
      // Only the superuser gives a file away; the group alone may still be allowed.
      [[maybe_unused]] const int ignored = ::fchown(fd.get(), static_cast<uid_t>(-1), old.st_gid);
    }
    ::fchmod(fd.get(), old.st_mode & 07777);
  }
  int error = writeAll(fd.get(), bytes);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  const int closeError = fd.close();
  if (error == 0) error = closeError;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  syncDirectory(directoryOf(target));
  return 0;
}

// Reads the whole file when it holds at most `largest` bytes. Returns 0, or the operating
// system's error number (EFBIG for a larger file, which is not read at all).
// Only a regular file is read: a pipe or a device could block or never end.
int readFile(const std::string& path, std::string& bytes, std::size_t largest) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EACCES;
  if (static_cast<std::uintmax_t>(info.st_size) > largest) return EFBIG;
  bytes.clear();
  char buffer[4096];  // a settings file is a few kilobytes
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    // The file may have grown since its size was taken.
    if (bytes.size() + static_cast<std::size_t>(got) > largest) return EFBIG;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return error;
}

// Whether the open file is still the one the path names: a replacement renames a new file
// over the path, and a lock on the old one no longer guards it.
bool stillNamedBy(int fd, const std::string& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Takes the exclusive lock of the regular file the path names now. Gives the locked file,
// or no descriptor when there is no regular file to lock.
FileDescriptor lockCurrentFile(const std::string& path) {
  for (;;) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return FileDescriptor();
    while (::flock(file.get(), LOCK_EX) != 0) {
      if (errno != EINTR) return FileDescriptor();
    }
    if (stillNamedBy(file.get(), path)) return file;
  }
}

// How an appended line must begin for the file as it is: a new file gets the header, a file
// whose last line was cut short gets a line end, so that the cut line stays on its own.
enum class Opening { kHeader, kLineEnd, kNothing };

// Whether the file's last byte is a line end (true when it cannot be read: nothing to mend).
bool endsWithLineEnd(const std::string& path, off_t size) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  char last = '\n';
  if (file.get() >= 0 && ::pread(file.get(), &last, 1, size - 1) != 1) last = '\n';
  return last == '\n';
}

// Opens the file for appending, creating it when missing. Only a regular file is taken:
// a pipe or a device could block or never end.
int openForAppend(const std::string& path, FileDescriptor& file, Opening& opening) {
  const int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC;
  const int fd = ::open(path.c_str(), flags | O_CREAT, 0666);
  if (fd < 0) return errno;
  FileDescriptor opened(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EACCES;
  // Another program appending at this moment must not be seen half way: the look at the
  // file's end and the write that follows hold the file's lock (released when it closes).
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  if (::fstat(fd, &info) != 0) return errno;
  opening = info.st_size == 0                  ? Opening::kHeader
            : endsWithLineEnd(path, info.st_size) ? Opening::kNothing
                                                  : Opening::kLineEnd;
  file = std::move(opened);
  return 0;
}

// While it lives, a write past the file-size limit fails with EFBIG instead of raising
// SIGXFSZ, whose default action would end the program for a record nobody waits for.
class IgnoredFileSizeSignal {
 public:
  IgnoredFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previous_);
  }
  ~IgnoredFileSizeSignal() { ::sigaction(SIGXFSZ, &previous_, nullptr); }
  IgnoredFileSizeSignal(const IgnoredFileSizeSignal&) = delete;
  IgnoredFileSizeSignal& operator=(const IgnoredFileSizeSignal&) = delete;

 private:
  struct sigaction previous_ {};
};

// One write call for the whole text: with O_APPEND the kernel puts it at the end as one
// piece, so two programs appending at once never mix their lines. A short write (a full
// disk) is not continued, since the rest could land after another program's line.
int appendFile(const std::string& path, std::string_view header, std::string_view line) {
  FileDescriptor file;
  Opening opening = Opening::kNothing;
  if (const int error = openForAppend(path, file, opening); error != 0) return error;
  const std::string text = (opening == Opening::kHeader    ? std::string(header)
                            : opening == Opening::kLineEnd ? std::string("\r\n")
                                                           : std::string()) +
                           std::string(line);
  ssize_t written;
  int error = 0;
  {
    const IgnoredFileSizeSignal fileSizeLimit;
    do {
      written = ::write(file.get(), text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) error = errno;  // before the handler is put back
  }
  if (written < 0) return error;
  if (static_cast<std::size_t>(written) != text.size()) return ENOSPC;
  return file.close();
}

}  // namespace

int followLinks(std::string path, std::string& resolved) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      resolved = path;
      return 0;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    target.resize(static_cast<std::size_t>(length));
    if (target.empty()) return ENOENT;
    path = target.front() == '/' || path.find('/') == std::string::npos ? target : directoryOf(path) + "/" + target;
  }
  return ELOOP;
}

// The file a bare name means: an existing regular file of that name in any letter case,
// else the name itself, with links followed.
int PosixFiles::resolve(std::string_view name, std::string& resolved) {
  return followLinks(findNoCase(name, ".").value_or(std::string(name)), resolved);
}

int PosixFiles::read(const std::string& path, std::string& bytes, std::size_t largest) {
  return readFile(path, bytes, largest);
}

int PosixFiles::replace(const std::string& path, std::string_view bytes) { return replaceFile(path, bytes); }

int PosixFiles::whileLocked(const std::string& path, const std::function<int()>& work) {
  const FileDescriptor lock = lockCurrentFile(path);
  return work();
}

int PosixFiles::append(const std::string& path, std::string_view header, std::string_view line) {
  return appendFile(path, header, line);
}

}  // namespace qz
