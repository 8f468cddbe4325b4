// quizl --report: reads HISTORY.CSV of a directory and prints or writes the progress report.
#include "app/report_command.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "machine/file_descriptor.h"
#include "machine/posix_files.h"
#include "report/progress_report.h"
#include "state/game_history.h"

namespace qz {
namespace {

bool utf8Locale() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// A name from the command line or the file system as it may be shown: control characters
// (and, outside UTF-8, the single-byte controls 0x80-0x9F) become '?', so that a name can
// never drive the terminal.
std::string printable(std::string text) {
  const bool utf8 = utf8Locale();
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || (!utf8 && byte >= 0x80 && byte < 0xA0)) c = '?';
  }
  return text;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "quizl: %s\n", text.c_str());
  return 1;
}

// The directory as the report names it: its full path where it can be found.
std::string placeName(const std::string& dir) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::canonical(dir, error);
  return printable(error ? dir : full.string());
}

// Reads the regular file piece by piece into the report, so that memory grows with the
// weeks the report keeps and not with the file's size. Returns 0, or the operating
// system's error number.
int readReport(const std::string& path, ProgressReport& report) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return errno;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EACCES;
  ReportBuilder builder;
  HistoryReader reader([&builder](const GameRecord& game) { builder.add(game); });
  std::string buffer(1 << 16, '\0');
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
  const GameHistory rest = reader.finish();
  report = builder.finish(rest.damaged, rest.lastLineCut);
  return 0;
}

// What stands in the way of the record when the directory holds something named HISTORY.CSV
// (any letter case) that is no regular file: a directory, a FIFO, a link to a device or a
// looping link. A dangling link is no record yet, as a missing file is.
std::optional<std::string> irregularRecord(const std::string& dir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (!sameNameNoCase(entry.path().filename().string(), kHistoryFileName)) continue;
    std::error_code statusError;
    const auto status = std::filesystem::status(entry.path(), statusError);
    if (statusError && statusError != std::errc::no_such_file_or_directory)
      return entry.path().string() + ": " + statusError.message();
    if (!statusError && !std::filesystem::is_regular_file(status))
      return entry.path().string() + " is not a regular file";
  }
  return std::nullopt;
}

// Writes the web page to the file the path names, links followed as the settings file's are.
// Returns what went wrong, or nothing.
std::optional<std::string> writePage(PosixFiles& files, const std::string& path, std::string_view page) {
  std::string target;
  int error = followLinks(path, target);
  struct stat info {};
  if (error == 0 && ::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
    return std::string("not a regular file");
  if (error == 0) error = files.replace(target, page);
  if (error != 0) return std::string(std::strerror(error));
  return std::nullopt;
}

}  // namespace

int runReport(const std::string& dir, const std::optional<std::string>& htmlPath) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error))
    return fail(printable(dir) + ": " + (error ? error.message() : std::string("not a directory")));
  PosixFiles files;
  ProgressReport report = buildReport(GameHistory{});
  bool found = false;
  if (const auto path = files.findNoCase(kHistoryFileName, dir)) {
    if (const int readError = readReport(*path, report); readError != 0)
      return fail("cannot read " + printable(*path) + ": " + std::strerror(readError));
    found = true;
  } else if (const auto problem = irregularRecord(dir)) {
    return fail(printable(*problem));
  }
  report.recordFound = found;
  const std::string place = placeName(dir);
  if (htmlPath) {
    if (const auto problem = writePage(files, *htmlPath, htmlReport(report, place)))
      return fail("cannot write " + printable(*htmlPath) + ": " + *problem);
    return 0;
  }
  const std::string text = textReport(report, place, utf8Locale());
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return fail(std::string("cannot write the report: ") + std::strerror(errno));
  return 0;
}

}  // namespace qz
