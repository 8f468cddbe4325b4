// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of the answer-record fuzzer: answers of every verdict and operation,
// and the damage a record meets (a cut line, quoted typing, junk), one file each in the
// directory given.
#include <cstdio>
#include <string>
#include <vector>

#include "record_seeds.h"
#include "state/answer_record.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  using qz::Verdict;
  const std::vector<qz::AnswerRecord> answers = {
      {{2026, 3, 2, 16, 0, 0}, 1, 3, 4, 7, 28, "27", 1, Verdict::kWrong, 2100},
      {{2026, 3, 2, 16, 0, 0}, 1, 3, 4, 7, 28, "28", 2, Verdict::kRight, 900},
      {{2026, 3, 2, 16, 0, 0}, 2, 4, 42, 7, 6, "1,\"2", 3, Verdict::kRevealed, 12000},
      {{2024, 2, 29, 23, 59, 59}, 7, 2, 9.5, 1e300, -3, "", 1, Verdict::kRight, 0},
      {{2025, 12, 31, 0, 0, 0}, 1, 1, 0, 0, 0, "0", 1, Verdict::kRight, 3000},
  };
  std::vector<std::string> lines;
  for (const qz::AnswerRecord& record : answers) lines.push_back(qz::encodeAnswer(record));
  writeRecordSeeds(argv[1], qz::answersHeader(), lines, lines[2]);
  return 0;
}
