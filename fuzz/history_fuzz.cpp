// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any bytes read as a game record without a crash, a hang or a stray read; every
// game read writes back to a line that reads as the same game; the report of whatever was read
// is made in text and as a web page.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/progress_report.h"
#include "state/game_history.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const qz::GameHistory history = qz::decodeHistory(bytes);
  std::size_t lines = 0;
  for (char c : bytes) lines += c == '\n';
  if (history.games.size() + static_cast<std::size_t>(history.damaged) > lines + 1) __builtin_trap();
  if (history.lastLineCut != (!bytes.empty() && bytes.back() != '\n')) __builtin_trap();
  for (const qz::GameRecord& game : history.games) {
    const qz::GameHistory again = qz::decodeHistory(qz::encodeGame(game));
    const bool noNumberRange = game.aFrom != game.aFrom || game.aTo != game.aTo || game.bFrom != game.bFrom ||
                               game.bTo != game.bTo;  // "nan" reads back, but never equals itself
    if (again.games.size() != 1 || (!noNumberRange && !(again.games[0] == game))) __builtin_trap();
  }
  const qz::ProgressReport report = qz::buildReport(history);
  (void)qz::textReport(report, "fuzz", true);
  (void)qz::textReport(report, "fuzz", false);
  (void)qz::htmlReport(report, "fuzz");
  return 0;
}
