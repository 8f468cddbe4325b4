// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any bytes read as an answer record without a crash, a hang or a stray read,
// the same whether they come in one piece or two; every answer read writes back to a line
// that reads as the same answer; the facts of whatever was read make a report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/progress_report.h"
#include "state/answer_record.h"

namespace {

struct Read {
  std::vector<qz::AnswerRecord> answers;
  int damaged = 0;
};

Read readInTwo(std::string_view bytes, std::size_t split, qz::FactTally* tally) {
  qz::AnswerReader reader;
  Read read;
  const auto take = [&](const qz::AnswerRecord& a) {
    read.answers.push_back(a);
    if (tally) tally->add(a);
  };
  reader.feed(bytes.substr(0, split), take);
  reader.feed(bytes.substr(split), take);
  read.damaged = reader.damaged();
  return read;
}

bool sameAnswer(const qz::AnswerRecord& a, const qz::AnswerRecord& b) {
  const bool nan = a.first != a.first || a.second != a.second || a.answer != a.answer;  // never equals itself
  return nan || a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = size ? data[0] % (size + 1) : 0;
  qz::FactTally tally(size ? 0.5 + data[size - 1] % 8 : 3);
  const Read whole = readInTwo(bytes, size, nullptr);
  const Read pieces = readInTwo(bytes, split, &tally);
  if (whole.damaged != pieces.damaged || whole.answers.size() != pieces.answers.size()) __builtin_trap();
  for (std::size_t i = 0; i < whole.answers.size(); ++i) {
    if (!sameAnswer(whole.answers[i], pieces.answers[i])) __builtin_trap();
    const std::string line = qz::encodeAnswer(whole.answers[i]);
    const auto again = qz::decodeAnswer(std::string_view(line).substr(0, line.size() - 2));
    if (!again || !sameAnswer(whole.answers[i], *again)) __builtin_trap();
  }
  qz::GameHistory history;
  for (const qz::AnswerRecord& a : whole.answers) {  // a game for each answer, over small ranges
    qz::GameRecord game;
    game.started = a.started;
    game.operation = a.operation;
    game.aTo = game.bTo = 12;
    history.games.push_back(game);
  }
  qz::ProgressReport report = qz::buildReport(history);
  qz::addFacts(report, tally, whole.damaged);
  (void)qz::textReport(report, "fuzz", true, true);
  (void)qz::textReport(report, "fuzz", false);
  (void)qz::htmlReport(report, "fuzz");
  return 0;
}
