// SAVEVARS and LOADVARS: the byte image of the settings file and its crash-safe replacement.
#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "screen/files.h"
#include "settings/catalogue.h"

namespace qz {
namespace {


constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kTypeByte = 11;
constexpr std::size_t kLengthLow = 16;   // text: data length low byte; number: width
constexpr std::size_t kLengthHigh = 17;  // text: data length high byte; number: decimals
constexpr char kEndByte = 0x1A;
// The longest text a 16-bit data length (text plus its zero byte) can hold.
constexpr std::size_t kMaxTextLength = 0xFFFE;
// The day count that stands for the empty date.
constexpr double kEmptyDate = 1e99;

unsigned byteAt(std::string_view bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

void putDouble(std::string& out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

double getDouble(std::string_view bytes) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | byteAt(bytes, i);
  return std::bit_cast<double>(bits);
}

std::string header(std::string_view name, char typeLetter, unsigned lengthLow, unsigned lengthHigh) {
  std::string head(kHeaderSize, '\0');
  name.substr(0, kNameLength).copy(head.data(), kNameLength);
  head[kTypeByte] = static_cast<char>(typeLetter | 0x80);
  head[kLengthLow] = static_cast<char>(lengthLow & 0xFF);
  head[kLengthHigh] = static_cast<char>(lengthHigh & 0xFF);
  return head;
}

unsigned byteField(int value) { return static_cast<unsigned>(std::clamp(value, 0, 255)); }

// The record of one value; a value the file cannot hold (no value) gives nothing.
std::string record(const std::string& name, const Value& value) {
  std::string out;
  if (const auto* text = std::get_if<std::string>(&value)) {
    const std::string_view kept = std::string_view(*text).substr(0, kMaxTextLength);
    const std::size_t length = kept.size() + 1;
    out = header(name, 'C', length & 0xFF, length >> 8);
    out.append(kept);
    out += '\0';
  } else if (const auto* number = std::get_if<Number>(&value)) {
    // A whole number is written with 0 decimals, whatever it was read with.
    const bool whole = std::isfinite(number->value) && std::floor(number->value) == number->value;
    out = header(name, 'N', byteField(number->width), whole ? 0 : byteField(number->decimals));
    putDouble(out, number->value);
  } else if (const auto* flag = std::get_if<bool>(&value)) {
    out = header(name, 'L', 1, 0);
    out += static_cast<char>(*flag ? 1 : 0);
  } else if (const auto* date = std::get_if<Date>(&value)) {
    out = header(name, 'D', 1, 0);
    putDouble(out, date->julianDay == 0 ? kEmptyDate : date->julianDay);
  }
  return out;
}

// The name of a record: bytes 0-9 up to the first zero byte or blank, in upper case.
std::string recordName(std::string_view head) {
  std::string_view name = head.substr(0, kNameLength);
  name = name.substr(0, name.find_first_of(std::string_view(" \0", 2)));
  return ProgramState::key(name);
}

Date dateFromDayCount(double dayCount) {
  if (dayCount == kEmptyDate || !std::isfinite(dayCount) || dayCount < INT32_MIN || dayCount > INT32_MAX)
    return Date{};
  return Date{static_cast<std::int32_t>(dayCount)};
}

// The value of a record and the data bytes it takes, or nothing when the data is cut short.
std::optional<std::pair<Value, std::size_t>> recordValue(std::string_view head, std::string_view data) {
  auto needs = [&](std::size_t size) { return data.size() >= size; };
  switch (byteAt(head, kTypeByte) & 0x7F) {
    case 'C': {
      const std::size_t length = byteAt(head, kLengthLow) | (byteAt(head, kLengthHigh) << 8);
      if (!needs(length)) return std::nullopt;
      return std::pair{Value{std::string(data.substr(0, length == 0 ? 0 : length - 1))}, length};
    }
    case 'N': {
      if (!needs(8)) return std::nullopt;
      const Number number{getDouble(data), static_cast<int>(byteAt(head, kLengthLow)),
                          static_cast<int>(byteAt(head, kLengthHigh))};
      return std::pair{Value{number}, std::size_t{8}};
    }
    case 'L':
      if (!needs(1)) return std::nullopt;
      return std::pair{Value{data[0] != 0}, std::size_t{1}};
    case 'D':
      if (!needs(8)) return std::nullopt;
      return std::pair{Value{dateFromDayCount(getDouble(data))}, std::size_t{8}};
    default:
      return std::pair{Value{}, std::size_t{0}};
  }
}

// --- files -------------------------------------------------------------------

// The longest chain of links followed before the save gives up, as the kernel does.
constexpr int kMostLinks = 40;

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the file they name, which need not exist (a dangling link names
// the file a save creates). A relative link is read from the link's own directory. Returns
// 0, or the operating system's error number.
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
int settingsPath(std::string_view fileName, std::string& resolved) {
  return followLinks(findFileNoCase(fileName).value_or(std::string(fileName)), resolved);
}

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and gives the error number of the close, or 0.
  int close() {
    const int fd = std::exchange(fd_, -1);
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
};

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

// Writes the bytes to a temporary file beside the target, forces them to disk and renames
// the temporary file over the target, so that a failed or interrupted save leaves the old
// file as it was. The target is saved only where this user may write it: something that
// is not a regular file, or a file the user may not write, is left alone; in a directory
// where no temporary file can be made, a writable target is overwritten in place. The new
// file keeps the old one's mode, and its owner and group where the process may set them.
// Returns 0, or the operating system's error number.
int replaceFile(const std::string& target, std::string_view bytes) {
  struct stat old {};
  const bool exists = ::lstat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EACCES;
  // Opening the old file for writing asks the same permission a plain write would.
  const int currentFd = exists ? ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1;
  if (exists && currentFd < 0) return errno;
  FileDescriptor current(currentFd);
  const std::string temp = target + ".tmp";
  ::unlink(temp.c_str());  // a leftover of an interrupted save
  const int tempFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (tempFd < 0) {
    // EEXIST: a leftover the directory does not let us remove.
    const int error = errno;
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

// Saves the bytes to the file a bare name means. Returns 0, or the operating system's error number.
int saveFile(std::string_view fileName, std::string_view bytes) {
  std::string target;
  const int error = settingsPath(fileName, target);
  return error != 0 ? error : replaceFile(target, bytes);
}

// Reads the whole file. Returns 0, or the operating system's error number.
// Only a regular file is read: a pipe or a device could block or never end.
int readFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EACCES;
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
  return error;
}

Failure fileFailure(FailureKind kind, int code, const char* description, std::string_view fileName, int osError) {
  Failure failure;
  failure.kind = kind;
  failure.subsystem = "BASE";
  failure.subsystemCode = code;
  failure.description = description;
  failure.fileName = std::string(fileName);
  failure.osError = osError;
  failure.mayRetry = true;
  failure.maySkip = true;
  return failure;
}

}  // namespace

bool matchesPattern(std::string_view name, std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*') return true;
    if (i >= name.size() || (pattern[i] != '?' && pattern[i] != name[i])) return false;
  }
  return name.size() == pattern.size();
}

std::string encodeSettings(const ProgramState& state, std::string_view pattern) {
  std::string image;
  for (const auto& [name, value] : state.values())
    if (matchesPattern(name, pattern)) image += record(name, value);
  image += kEndByte;
  return image;
}

std::vector<SettingsRecord> decodeSettings(std::string_view image) {
  std::vector<SettingsRecord> records;
  while (image.size() >= kHeaderSize) {
    const std::string_view head = image.substr(0, kHeaderSize);
    image.remove_prefix(kHeaderSize);
    auto value = recordValue(head, image);
    if (!value) break;
    image.remove_prefix(value->second);
    records.push_back({recordName(head), std::move(value->first)});
  }
  return records;
}

void applySettings(ProgramState& state, const std::vector<SettingsRecord>& records) {
  for (const SettingsRecord& r : records) state.set(r.name, conformToCatalogue(r.name, r.value));
}

void savevars(Context& ctx, std::string_view fileName, std::string_view pattern, std::source_location from) {
  ProcGuard proc(ctx.calls, "SAVEVARS", from);
  const std::string image = encodeSettings(ctx.state, pattern);
  int error = 0;
  withRetry(
      ctx.failures, [&] { return (error = saveFile(fileName, image)) == 0; },
      [&] { return fileFailure(FailureKind::kCreate, 2006, "Create error", fileName, error); });
}

void loadvars(Context& ctx, std::string_view fileName, std::source_location from) {
  ProcGuard proc(ctx.calls, "LOADVARS", from);
  std::string image;
  int error = 0;
  const bool read = withRetry(
      ctx.failures, [&] {
        std::string path;
        if ((error = settingsPath(fileName, path)) == 0) error = readFile(path, image);
        return error == 0;
      },
      [&] { return fileFailure(FailureKind::kOpen, 2005, "Open error", fileName, error); });
  if (read) applySettings(ctx.state, decodeSettings(image));
}

}  // namespace qz
