// SPDX-License-Identifier: GPL-3.0-or-later
// ANSWERS.CSV: an answer as one CSV line and back.
#include "state/answer_record.h"

#include <array>

#include "state/game_history.h"

namespace qz {
namespace {

// The order must follow Verdict's enumerators: encodeAnswer looks a word up by the enum's value,
// and decodeAnswer casts the found index back to Verdict.
constexpr std::array<std::string_view, 3> kVerdicts = {"right", "wrong", "revealed"};
// encodeAnswer writes its fields in this order and decodeAnswer reads f[0] to f[9] by it, so
// reordering the columns means changing both; a line whose field count is not this array's size is
// rejected.
constexpr std::array<std::string_view, 10> kColumns = {"started", "problem", "operation", "first",   "second",
                                                       "answer",  "typed",   "attempt",   "verdict", "milliseconds"};

// The operation's number of its word in the record, or nothing.
std::optional<int> operationOf(std::string_view word) {
  // Tries operation numbers from 1 upward until operationWord gives an empty word, so every
  // operation it names can be found without a separate count.
  for (int operation = 1; !operationWord(operation).empty(); ++operation)
    if (operationWord(operation) == word) return operation;
  return std::nullopt;
}

}  // namespace

std::string answersHeader() { return csvHeader(kColumns); }

std::string encodeAnswer(const AnswerRecord& a) {
  return csvLine({isoTime(a.started), std::to_string(a.problem), std::string(operationWord(a.operation)),
                  numberField(a.first), numberField(a.second), numberField(a.answer), a.typed,
                  std::to_string(a.attempt), std::string(wordOf(kVerdicts, static_cast<std::size_t>(a.verdict))),
                  std::to_string(a.milliseconds)});
}

std::optional<AnswerRecord> decodeAnswer(std::string_view line) {
  AnswerScratch scratch;
  return decodeAnswer(line, scratch);
}

std::optional<AnswerRecord> decodeAnswer(std::string_view line, AnswerScratch& scratch) {
  // Rejecting control characters and broken UTF-8 first keeps damaged bytes out of the typed
  // answer, which is taken as it stands.
  if (!plainText(line)) return std::nullopt;
  std::vector<std::string>& f = scratch.fields;
  if (!splitFields(line, f) || f.size() != kColumns.size()) return std::nullopt;
  if (f[0] != scratch.startedText) {  // a game's answers share their start: read it once
    scratch.startedText = f[0];
    scratch.started = timeField(f[0]);
  }
  // Even a cached start can be nothing when its text did not read, and then the line is rejected
  // below.
  const auto started = scratch.started;
  const auto problem = countField(f[1]);
  const auto operation = operationOf(f[2]);
  const auto first = rangeField(f[3]), second = rangeField(f[4]), answer = rangeField(f[5]);
  const auto attempt = countField(f[7]);
  const auto verdict = indexOf(kVerdicts, f[8]);
  const auto milliseconds = countField(f[9]);
  // One unreadable field rejects the whole line rather than giving a partial record.
  if (!started || !problem || !operation || !first || !second || !answer || !attempt || !verdict || !milliseconds)
    return std::nullopt;
  if (*problem < 1 || *attempt < 1) return std::nullopt;  // both count from 1
  return AnswerRecord{*started,  *problem, *operation,   *first,       *second, *answer, f[6],
                      *attempt, static_cast<Verdict>(*verdict), *milliseconds};
}

void recordAnswer(Context& ctx, const AnswerRecord& answer) {
  // The header goes along so that a file created by this append starts with it.
  appendRecordLine(ctx, kAnswersFileName, answersHeader(), encodeAnswer(answer));
}

}  // namespace qz
