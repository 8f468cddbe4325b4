// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of the game-record fuzzer: a record of every kind of game, and the
// damage a record meets (a cut line, a quoted name, junk), one file each in the directory given.
#include <cstdio>
#include <string>
#include <vector>

#include "record_seeds.h"
#include "state/game_history.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  using qz::GameMode;
  using qz::GameResult;
  const std::vector<qz::GameRecord> games = {
      {.started = {2026, 3, 2, 16, 0, 0}, .operation = 1, .mode = GameMode::kPractice, .aFrom = 0, .aTo = 12,
       .bFrom = 0, .bTo = 12, .answered = 10, .firstTry = 7, .wrong = 4, .revealed = 1, .seconds = 80,
       .result = GameResult::kEsc, .winner = ""},
      {.started = {2026, 3, 5, 17, 30, 0}, .operation = 2, .mode = GameMode::kPrize, .aFrom = 1, .aTo = 99,
       .bFrom = 0, .bTo = 9, .answered = 20, .firstTry = 15, .wrong = 6, .revealed = 0, .seconds = 150,
       .result = GameResult::kWon, .winner = "Kim, \"K\""},
      {.started = {2024, 2, 29, 23, 59, 59}, .operation = 3, .mode = GameMode::kPrize, .aFrom = -5, .aTo = 1e300,
       .bFrom = 0.5, .bTo = 7, .answered = 5, .firstTry = 2, .wrong = 9, .revealed = 0, .seconds = 4000,
       .result = GameResult::kLost, .winner = ""},
      {.started = {2025, 12, 31, 0, 0, 0}, .operation = 4, .mode = GameMode::kPrize, .aFrom = 0, .aTo = 12,
       .bFrom = 1, .bTo = 12, .answered = 0, .firstTry = 0, .wrong = 0, .revealed = 0, .seconds = 3,
       .result = GameResult::kEsc, .winner = ""},
  };
  std::vector<std::string> lines;
  for (const qz::GameRecord& record : games) lines.push_back(qz::encodeGame(record));
  writeRecordSeeds(argv[1], qz::historyHeader(), lines, lines[1]);
  return 0;
}
