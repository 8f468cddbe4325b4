// SPDX-License-Identifier: GPL-3.0-or-later
// HISTORY.CSV: one line for every practice and prize game, kept beside SYS.CFG, as CSV text
// (a header line, fields quoted where needed, lines ended by CR LF).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/platform.h"
#include "state/context.h"
#include "state/csv_fields.h"

namespace qz {

inline constexpr std::string_view kHistoryFileName = "HISTORY.CSV";

enum class GameMode { kPractice, kPrize };
enum class GameResult { kWon, kLost, kEsc };

// What one finished game leaves in the record.
struct GameRecord {
  LocalTime started;         // local date and time the game started
  int operation = 1;         // 1 addition, 2 subtraction, 3 multiplication, 4 division
  GameMode mode = GameMode::kPractice;
  double aFrom = 0, aTo = 0, bFrom = 0, bTo = 0;  // A-RANGE and B-RANGE
  long answered = 0;         // problems finished: answered right, or revealed
  long firstTry = 0;         // problems answered right at the first try
  long wrong = 0;            // wrong answers given
  long revealed = 0;         // answers shown after three wrong ones
  long seconds = 0;          // seconds played
  GameResult result = GameResult::kEsc;
  std::string winner;        // a won game's name, UTF-8, without trailing blanks
  friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

// The operation's word in the record ("addition" ...), or "" for a number outside 1-4.
std::string_view operationWord(int operation);

// The header line, ended by CR LF.
std::string historyHeader();
// One record line, ended by CR LF.
std::string encodeGame(const GameRecord& game);

// The games read from a record, and what could not be read.
struct GameHistory {
  std::vector<GameRecord> games;  // in file order
  int damaged = 0;                // lines skipped: cut short, wrong field count, bad values
  bool lastLineCut = false;       // the file does not end with a whole line
};

// Reads the bytes of a record. Never fails: a line that is not a whole, well-formed record
// (header lines aside) is counted as damaged and skipped.
GameHistory decodeHistory(std::string_view bytes);

// Reads a record piece by piece, as decodeHistory reads it whole: memory grows with the
// games kept, not with the file. A line longer than any record is skipped as it comes.
class HistoryReader {
 public:
  // Each game read goes to `onGame` when given, else into the history finish() gives.
  explicit HistoryReader(std::function<void(const GameRecord&)> onGame = {}) : onGame_(std::move(onGame)) {}
  void feed(std::string_view bytes);
  // The games read; a last line without its line end counts as cut short.
  GameHistory finish();

 private:
  std::function<void(const GameRecord&)> onGame_;
  CsvLines lines_{historyHeader()};
  GameHistory history_;
};

// Adds the game to HISTORY.CSV in the current directory (any letter case), creating the file
// with its header. A record that cannot be written is left out without a word: the game
// has ended as it would have anyway.
void recordGame(Context& ctx, const GameRecord& game);

}  // namespace qz
