// SPDX-License-Identifier: GPL-3.0-or-later
// quizl --report: reads HISTORY.CSV and ANSWERS.CSV of each directory and prints or writes
// the progress report, after a class summary when there are several.
#include "app/report_command.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "machine/file_descriptor.h"
#include "machine/posix_files.h"
#include "report/class_summary.h"
#include "report/progress_report.h"
#include "state/answer_record.h"
#include "state/game_history.h"

// Last: terminfo's header defines macros with short names.
#include <curses.h>
#include <term.h>

namespace qz {
namespace {

bool utf8Locale() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// Colours for the fact grid only on a terminal whose terminfo entry has them, and not when
// the user asks for none (NO_COLOR set and not empty).
bool colourTerminal() {
  const char* noColour = std::getenv("NO_COLOR");
  if (!::isatty(STDOUT_FILENO) || (noColour && *noColour)) return false;
  int error = 0;
  if (::setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  const bool colours = ::tigetnum(const_cast<char*>("colors")) >= 8;
  ::del_curterm(cur_term);
  return colours;
}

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

// The child's name: the first line of NAME.TXT in the directory, else the directory's name.
// A file larger than any name is no name.
std::string childName(PosixFiles& files, const std::string& dir) {
  constexpr std::size_t kLongestName = 4096;
  std::string bytes;
  if (const auto path = files.findNoCase("NAME.TXT", dir); path && files.read(*path, bytes, kLongestName) == 0) {
    bytes = bytes.substr(0, bytes.find_first_of("\r\n"));
    if (!bytes.empty()) return printable(bytes);
  }
  std::error_code error;
  const std::filesystem::path full = std::filesystem::canonical(dir, error);
  return printable((error ? std::filesystem::path(dir) : full).filename().string());
}

// Reads the regular file piece by piece, handing each piece on, so that memory never grows
// with the file's size. Returns 0, or the operating system's error number.
template <typename OnPiece>
int readInPieces(const std::string& path, OnPiece&& onPiece) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return errno;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EACCES;
  std::string buffer(1 << 16, '\0');
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    onPiece(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
  return 0;
}

// Reads HISTORY.CSV into the report: memory grows with the weeks and days the report keeps,
// not with the file.
int readReport(const std::string& path, ProgressReport& report) {
  ReportBuilder builder;
  HistoryReader reader([&builder](const GameRecord& game) { builder.add(game); });
  if (const int error = readInPieces(path, [&reader](std::string_view piece) { reader.feed(piece); }); error != 0)
    return error;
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

// Writes the page or the summary to the file the path names, links followed as the settings
// file's are. Returns what went wrong, or nothing.
std::optional<std::string> replaceThroughLinks(PosixFiles& files, const std::string& path, std::string_view bytes) {
  std::string target;
  int error = followLinks(path, target);
  struct stat info {};
  if (error == 0 && ::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
    return std::string("not a regular file");
  if (error == 0) error = files.replace(target, bytes);
  if (error != 0) return std::string(std::strerror(error));
  return std::nullopt;
}

Day today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Feeds ANSWERS.CSV to the tally piece by piece, so that its size never matters.
int readAnswers(const std::string& path, FactTally& tally, int& damaged) {
  AnswerReader reader;
  const auto feed = [&](std::string_view piece) {
    reader.feed(piece, [&tally](const AnswerRecord& answer) { tally.add(answer); });
  };
  if (const int error = readInPieces(path, feed); error != 0) return error;
  damaged = reader.damaged();
  return 0;
}

// One child's records and the report made of them.
struct Child {
  std::string dir, place;
  ProgressReport report;
};

int readChild(PosixFiles& files, const std::string& dir, double fluentSeconds, Child& child) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error))
    return fail(printable(dir) + ": " + (error ? error.message() : std::string("not a directory")));
  child.dir = dir;
  child.place = placeName(dir);
  ProgressReport& report = child.report;
  bool found = false;
  if (const auto path = files.findNoCase(kHistoryFileName, dir)) {
    if (const int readError = readReport(*path, report); readError != 0)
      return fail("cannot read " + printable(*path) + ": " + std::strerror(readError));
    found = true;
  } else if (const auto problem = irregularRecord(dir)) {
    return fail(printable(*problem));
  }
  report.recordFound = found;
  report.fluentSeconds = fluentSeconds;
  if (const auto path = files.findNoCase(kAnswersFileName, dir)) {
    FactTally tally(fluentSeconds);
    int damaged = 0;
    if (const int readError = readAnswers(*path, tally, damaged); readError != 0)
      return fail("cannot read " + printable(*path) + ": " + std::strerror(readError));
    addFacts(report, tally, damaged);
  }
  return 0;
}

int writeOut(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return fail(std::string("cannot write the report: ") + std::strerror(errno));
  return 0;
}

int writeFile(PosixFiles& files, const std::string& path, const std::string& bytes) {
  if (const auto problem = replaceThroughLinks(files, path, bytes)) return fail("cannot write " + printable(path) + ": " + *problem);
  return 0;
}

}  // namespace

int runReport(const ReportRequest& request) {
  PosixFiles files;
  std::vector<Child> children(request.dirs.size());
  for (std::size_t i = 0; i < children.size(); ++i)
    if (const int status = readChild(files, request.dirs[i], request.fluentSeconds, children[i]); status != 0)
      return status;
  std::vector<ChildRow> rows;
  if (children.size() > 1 || request.csvPath)
    for (const Child& child : children)
      rows.push_back(childRow(childName(files, child.dir), child.report, today()));
  if (request.csvPath)
    if (const int status = writeFile(files, *request.csvPath, classCsv(rows)); status != 0) return status;
  if (request.htmlPath) {
    std::vector<std::pair<const ProgressReport*, std::string>> reports;
    for (const Child& child : children) reports.push_back({&child.report, child.place});
    return writeFile(files, *request.htmlPath, htmlReports(children.size() > 1 ? classHtml(rows) : "", reports));
  }
  std::string text = children.size() > 1 ? classText(rows) + "\n" : "";
  const bool unicode = utf8Locale(), colour = colourTerminal();
  for (std::size_t i = 0; i < children.size(); ++i)
    text += (i ? "\n" : "") + textReport(children[i].report, children[i].place, unicode, colour);
  return writeOut(text);
}

}  // namespace qz
