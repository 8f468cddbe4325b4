// SPDX-License-Identifier: GPL-3.0-or-later
// ANSWERS.CSV: one line for every answer given in a practice or prize game, kept beside
// HISTORY.CSV and written the same way; a line's start time is its game's in HISTORY.CSV.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "state/context.h"
#include "state/csv_fields.h"

namespace qz {

inline constexpr std::string_view kAnswersFileName = "ANSWERS.CSV";

// right: the answer was right; wrong: it was wrong, and the problem was asked again (or, in a
// prize game, stays); revealed: it was the third wrong one and the right answer was shown.
enum class Verdict { kRight, kWrong, kRevealed };

struct AnswerRecord {
  LocalTime started;      // the game's start, as in its HISTORY.CSV line
  long problem = 1;       // the problem's number in the game, from 1
  int operation = 1;      // 1 addition ... 4 division
  double first = 0;       // the problem as shown: first operand, second operand
  double second = 0;
  double answer = 0;      // the right answer
  std::string typed;      // the answer as typed, UTF-8, without blanks around it
  long attempt = 1;       // the answer's number for this problem, from 1
  Verdict verdict = Verdict::kRight;
  long milliseconds = 0;  // from the problem shown (or the last wrong answer) to the Enter
  friend bool operator==(const AnswerRecord&, const AnswerRecord&) = default;
};

// The header line, ended by CR LF.
std::string answersHeader();
// One record line, ended by CR LF.
std::string encodeAnswer(const AnswerRecord& answer);
// What reading one line leaves for the next: the fields' strings, and the last start read.
struct AnswerScratch {
  std::vector<std::string> fields;
  std::string startedText;
  std::optional<LocalTime> started;
};

// The answer a line (without its line end) holds, or nothing when the line is damaged.
std::optional<AnswerRecord> decodeAnswer(std::string_view line);
std::optional<AnswerRecord> decodeAnswer(std::string_view line, AnswerScratch& scratch);

// Reads a record that comes in pieces, line by line, in memory bounded by its longest line.
// Never fails: a line that is not a whole, well-formed answer (header lines aside) is counted.
class AnswerReader {
 public:
  // Calls `onAnswer` with each answer the piece completes, in file order.
  template <typename OnAnswer>
  void feed(std::string_view piece, OnAnswer&& onAnswer) {
    lines_.feed(piece, [&](std::string_view line) {
      if (auto answer = decodeAnswer(line, scratch_))
        onAnswer(*answer);
      else
        ++damaged_;
    });
  }
  // Lines skipped, the last one counted when the bytes so far end inside it.
  int damaged() const { return damaged_ + lines_.overlongLines() + (lines_.cut() ? 1 : 0); }
  bool lastLineCut() const { return lines_.cut(); }

 private:
  CsvLines lines_{answersHeader()};
  AnswerScratch scratch_;
  int damaged_ = 0;
};

// Adds the answer to ANSWERS.CSV in the current directory (any letter case), creating the
// file with its header; left out without a word when the file cannot be written.
void recordAnswer(Context& ctx, const AnswerRecord& answer);

}  // namespace qz
