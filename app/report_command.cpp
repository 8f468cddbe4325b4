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

int fail(const std::string& text) {
  std::fprintf(stderr, "quizl: %s\n", text.c_str());
  return 1;
}

// The directory as the report names it: its full path where it can be found.
std::string placeName(const std::string& dir) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::canonical(dir, error);
  return error ? dir : full.string();
}

bool utf8Locale() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

}  // namespace

int runReport(const std::string& dir, const std::optional<std::string>& htmlPath) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error))
    return fail(dir + ": " + (error ? error.message() : std::string("not a directory")));
  PosixFiles files;
  GameHistory history;
  bool found = false;
  if (const auto path = files.findNoCase(kHistoryFileName, dir)) {
    std::string bytes;
    if (const int readError = files.read(*path, bytes); readError != 0)
      return fail("cannot read " + *path + ": " + std::strerror(readError));
    history = decodeHistory(bytes);
    found = true;
  }
  ProgressReport report = buildReport(history);
  report.recordFound = found;
  const std::string place = placeName(dir);
  if (htmlPath) {
    if (const int writeError = files.replace(*htmlPath, htmlReport(report, place)); writeError != 0)
      return fail("cannot write " + *htmlPath + ": " + std::strerror(writeError));
    return 0;
  }
  const std::string text = textReport(report, place, utf8Locale());
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return fail(std::string("cannot write the report: ") + std::strerror(errno));
  return 0;
}

}  // namespace qz
