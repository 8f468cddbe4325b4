// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of the game-record fuzzer: a record of every kind of game, and the
// damage a record meets (a cut line, a quoted name, junk), one file each in the directory given.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state/game_history.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  using qz::GameMode;
  using qz::GameResult;
  const std::vector<qz::GameRecord> games = {
      {{2026, 3, 2, 16, 0, 0}, 1, GameMode::kPractice, 0, 12, 0, 12, 10, 7, 4, 1, 80, GameResult::kEsc, ""},
      {{2026, 3, 5, 17, 30, 0}, 2, GameMode::kPrize, 1, 99, 0, 9, 20, 15, 6, 0, 150, GameResult::kWon, "Kim, \"K\""},
      {{2024, 2, 29, 23, 59, 59}, 3, GameMode::kPrize, -5, 1e300, 0.5, 7, 5, 2, 9, 0, 4000, GameResult::kLost, ""},
      {{2025, 12, 31, 0, 0, 0}, 4, GameMode::kPrize, 0, 12, 1, 12, 0, 0, 0, 0, 3, GameResult::kEsc, ""},
  };
  std::string whole = qz::historyHeader();
  for (const qz::GameRecord& game : games) whole += qz::encodeGame(game);
  const std::vector<std::string> seeds = {
      "",
      qz::historyHeader(),
      whole,
      whole.substr(0, whole.size() - 7),
      whole + std::string("\x00\xFF,\"\r\n", 6) + whole,
      qz::encodeGame(games[1]),
  };
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (std::size_t i = 0; i < seeds.size(); ++i)
    std::ofstream(dir / ("seed-" + std::to_string(i)), std::ios::binary) << seeds[i];
  return 0;
}
