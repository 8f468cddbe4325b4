// SPDX-License-Identifier: GPL-3.0-or-later
// The 25x80 grid of code-page-437 cells with attribute bytes; knows nothing of terminals.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qz {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kLastRow = kRows - 1;
inline constexpr int kLastCol = kCols - 1;

// One screen cell: a code-page-437 character and a PC attribute byte
// (bits 0-2 foreground, bit 3 bright, bits 4-6 background, bit 7 blink).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class CellGrid {
 public:
  Cell& at(int row, int col) { return cells_[index(row, col)]; }
  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  static bool contains(int row, int col) { return row >= 0 && row < kRows && col >= 0 && col < kCols; }

  // The characters of columns [from, to] of a row, as code-page-437 bytes.
  std::string text(int row, int from = 0, int to = kLastCol) const {
    std::string out;
    for (int c = from; c <= to; ++c) out += static_cast<char>(at(row, c).ch);
    return out;
  }

  friend bool operator==(const CellGrid&, const CellGrid&) = default;

 private:
  static int index(int row, int col) { return row * kCols + col; }
  std::array<Cell, kRows * kCols> cells_{};
};

}  // namespace qz
