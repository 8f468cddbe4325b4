// quizl --report: reads HISTORY.CSV of a directory and prints or writes the progress report.
#include "app/report_command.h"

#include <langinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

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

}  // namespace

int runReport(const std::string& dir, const std::optional<std::string>& htmlPath) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error))
    return fail(printable(dir) + ": " + (error ? error.message() : std::string("not a directory")));
  PosixFiles files;
  GameHistory history;
  bool found = false;
  if (const auto path = files.findNoCase(kHistoryFileName, dir)) {
    std::string bytes;
    if (const int readError = files.read(*path, bytes, kAnySize); readError != 0)
      return fail("cannot read " + printable(*path) + ": " + std::strerror(readError));
    history = decodeHistory(bytes);
    found = true;
  }
  ProgressReport report = buildReport(history);
  report.recordFound = found;
  const std::string place = placeName(dir);
  if (htmlPath) {
    if (const int writeError = files.replace(*htmlPath, htmlReport(report, place)); writeError != 0)
      return fail("cannot write " + printable(*htmlPath) + ": " + std::strerror(writeError));
    return 0;
  }
  const std::string text = textReport(report, place, utf8Locale());
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return fail(std::string("cannot write the report: ") + std::strerror(errno));
  return 0;
}

}  // namespace qz
