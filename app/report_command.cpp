// SPDX-License-Identifier: GPL-3.0-or-later
// quizl --report: reads HISTORY.CSV and ANSWERS.CSV of each directory and prints or writes
// the progress report, after a class summary when there are several.
#include "app/report_command.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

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
std::string childName(PosixFiles& files, const std::string& dir) {
  std::string bytes;
  if (const auto path = files.findNoCase("NAME.TXT", dir); path && files.read(*path, bytes) == 0) {
    bytes = bytes.substr(0, bytes.find_first_of("\r\n"));
    if (!bytes.empty()) return printable(bytes);
  }
  std::error_code error;
  const std::filesystem::path full = std::filesystem::canonical(dir, error);
  return printable((error ? std::filesystem::path(dir) : full).filename().string());
}

Day today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Feeds ANSWERS.CSV to the tally piece by piece, so that its size never matters.
int readAnswers(const std::string& path, FactTally& tally, int& damaged) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return errno;
  AnswerReader reader;
  char buffer[64 * 1024];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    reader.feed({buffer, got}, [&](const AnswerRecord& answer) { tally.add(answer); });
  if (std::ferror(file.get())) return EIO;
  damaged = reader.damaged();
  return 0;
}

// One child's records and the report made of them.
struct Child {
  std::string dir, place;
  GameHistory history;
  ProgressReport report;
};

int readChild(PosixFiles& files, const std::string& dir, double fluentSeconds, Child& child) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error))
    return fail(printable(dir) + ": " + (error ? error.message() : std::string("not a directory")));
  child.dir = dir;
  child.place = placeName(dir);
  bool found = false;
  if (const auto path = files.findNoCase(kHistoryFileName, dir)) {
    std::string bytes;
    if (const int readError = files.read(*path, bytes); readError != 0)
      return fail("cannot read " + printable(*path) + ": " + std::strerror(readError));
    child.history = decodeHistory(bytes);
    found = true;
  }
  child.report = buildReport(child.history);
  child.report.recordFound = found;
  child.report.fluentSeconds = fluentSeconds;
  if (const auto path = files.findNoCase(kAnswersFileName, dir)) {
    FactTally tally(fluentSeconds);
    int damaged = 0;
    if (const int readError = readAnswers(*path, tally, damaged); readError != 0)
      return fail("cannot read " + printable(*path) + ": " + std::strerror(readError));
    addFacts(child.report, child.history, tally, damaged);
  }
  return 0;
}

int writeOut(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return fail(std::string("cannot write the report: ") + std::strerror(errno));
  return 0;
}

int writeFile(PosixFiles& files, const std::string& path, const std::string& bytes) {
  if (const int writeError = files.replace(path, bytes); writeError != 0)
    return fail("cannot write " + printable(path) + ": " + std::strerror(writeError));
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
      rows.push_back(childRow(childName(files, child.dir), child.history, child.report, today()));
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
