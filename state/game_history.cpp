// SPDX-License-Identifier: GPL-3.0-or-later
// HISTORY.CSV: writing a game as one CSV line and reading the lines back, damaged ones counted.
#include "state/game_history.h"

#include <array>
#include <optional>
#include <utility>

#include "state/csv_fields.h"

namespace qz {
namespace {

// The array orders carry meaning: an operation's index plus one is its number, and the mode and
// result indices are cast straight to GameMode and GameResult. Reordering any of them changes how
// existing lines read.
constexpr std::array<std::string_view, 4> kOperations = {"addition", "subtraction", "multiplication", "division"};
constexpr std::array<std::string_view, 2> kModes = {"practice", "prize"};
constexpr std::array<std::string_view, 3> kResults = {"won", "lost", "esc"};
constexpr std::array<std::string_view, 14> kColumns = {
    "started", "operation", "mode",    "a_from",  "a_to",    "b_from", "b_to",
    "answered", "first_try", "wrong", "revealed", "seconds", "result", "winner"};

// The game a line holds, or nothing when any field is out of place.
std::optional<GameRecord> decodeGame(std::string_view line) {
  if (!plainText(line)) return std::nullopt;
  std::vector<std::string> f;
  // A line must split into exactly 14 fields, one for each entry of kColumns.
  if (!splitFields(line, f) || f.size() != kColumns.size()) return std::nullopt;
  const auto started = timeField(f[0]);
  const auto operation = indexOf(kOperations, f[1]);
  const auto mode = indexOf(kModes, f[2]);
  const auto aFrom = rangeField(f[3]), aTo = rangeField(f[4]), bFrom = rangeField(f[5]), bTo = rangeField(f[6]);
  const auto answered = countField(f[7]), firstTry = countField(f[8]), wrong = countField(f[9]),
             revealed = countField(f[10]), seconds = countField(f[11]);
  const auto result = indexOf(kResults, f[12]);
  // A field that fails to parse makes the whole line unreadable; feed() counts it as damaged.
  if (!started || !operation || !mode || !aFrom || !aTo || !bFrom || !bTo || !answered || !firstTry || !wrong ||
      !revealed || !seconds || !result)
    return std::nullopt;
  // The operation index from kOperations is 0-based and becomes the 1-based operation number here.
  GameRecord game{*started,  static_cast<int>(*operation) + 1, static_cast<GameMode>(*mode),
                  *aFrom,    *aTo,
                  *bFrom,    *bTo,
                  *answered, *firstTry,
                  *wrong,    *revealed,
                  *seconds,  static_cast<GameResult>(*result),
                  f[13]};
  // What no game can leave: a result or a reveal the mode does not have, more problems
  // right or revealed than answered, a name without a win.
  const bool prize = game.mode == GameMode::kPrize;
  // A practice game can only end as Esc, so a practice line marked won or lost is rejected.
  if (!prize && game.result != GameResult::kEsc) return std::nullopt;
  if (prize && game.revealed != 0) return std::nullopt;
  // For example, answered 5 with firstTry 6 is rejected, as is answered 5 with revealed 6.
  if (game.firstTry > game.answered || game.revealed > game.answered) return std::nullopt;
  if (game.result != GameResult::kWon && !game.winner.empty()) return std::nullopt;
  return game;
}

}  // namespace

// Converts the 1-based operation number to the 0-based index into kOperations.
std::string_view operationWord(int operation) { return wordOf(kOperations, static_cast<std::size_t>(operation - 1)); }

std::string historyHeader() { return csvHeader(kColumns); }

std::string encodeGame(const GameRecord& game) {
  // The field order here must match kColumns and the field positions decodeGame reads.
  return csvLine({isoTime(game.started), std::string(operationWord(game.operation)),
                  std::string(wordOf(kModes, static_cast<std::size_t>(game.mode))), numberField(game.aFrom),
                  numberField(game.aTo), numberField(game.bFrom), numberField(game.bTo),
                  std::to_string(game.answered), std::to_string(game.firstTry), std::to_string(game.wrong),
                  std::to_string(game.revealed), std::to_string(game.seconds),
                  std::string(wordOf(kResults, static_cast<std::size_t>(game.result))), game.winner});
}

GameHistory decodeHistory(std::string_view bytes) {
  HistoryReader reader;
  // Reading a whole buffer is a single feed followed by finish(), so it behaves like the piecewise
  // reader.
  reader.feed(bytes);
  return reader.finish();
}

void HistoryReader::feed(std::string_view bytes) {
  lines_.feed(bytes, [this](std::string_view line) {
    // Each line CsvLines hands over is decoded on its own. A good game goes to the callback when
    // one was given, and is then not kept in history_.
    if (auto game = decodeGame(line)) {
      if (onGame_)
        onGame_(*game);
      else
        history_.games.push_back(std::move(*game));
    } else {
      ++history_.damaged;
    }
  });
}

GameHistory HistoryReader::finish() {
  history_.lastLineCut = lines_.cut();
  // Overlong lines and a cut last line are added to the damaged lines already counted. For
  // example, two overlong lines and a cut end add 3.
  history_.damaged += lines_.overlongLines() + (history_.lastLineCut ? 1 : 0);
  // A fresh CsvLines and an emptied history_ let the same reader start a new record after
  // finish().
  lines_ = CsvLines(historyHeader());
  return std::exchange(history_, {});
}

void recordGame(Context& ctx, const GameRecord& game) {
  // The header is passed so appendRecordLine can write it when it creates the file.
  appendRecordLine(ctx, kHistoryFileName, historyHeader(), encodeGame(game));
}

}  // namespace qz
