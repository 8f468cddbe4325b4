// SPDX-License-Identifier: GPL-3.0-or-later
// The page's Progress button: the progress report, as the terminal edition's --html writes
// it, of the records kept in the browser's storage (the working directory).
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "machine/posix_files.h"
#include "report/progress_report.h"
#include "state/answer_record.h"
#include "state/game_history.h"

namespace {

// The bytes of the record of that name in the working directory, or nothing. The browser's
// storage holds the whole file in memory already.
std::optional<std::string> storedRecord(qz::PosixFiles& files, std::string_view name) {
  std::string bytes;
  const auto path = files.findNoCase(name, ".");
  if (!path || files.read(*path, bytes, qz::kAnySize) != 0) return std::nullopt;
  return bytes;
}

}  // namespace

// The report as one web page, in memory the caller frees (null when there is no room).
extern "C" EMSCRIPTEN_KEEPALIVE char* qz_progress_html() {
  qz::PosixFiles files;
  const auto history = storedRecord(files, qz::kHistoryFileName);
  const qz::GameHistory games = qz::decodeHistory(history.value_or(""));
  qz::ProgressReport report = qz::buildReport(games);
  report.recordFound = history.has_value();
  if (const auto answers = storedRecord(files, qz::kAnswersFileName)) {
    qz::FactTally tally;
    qz::AnswerReader reader;
    reader.feed(*answers, [&](const qz::AnswerRecord& answer) { tally.add(answer); });
    qz::addFacts(report, tally, reader.damaged());
  }
  const std::string html = qz::htmlReport(report, "this browser");
  return strdup(html.c_str());
}
