// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a winners-board line: fixed-width fields under the board's header words.
#include "drill/winner_line.h"

#include "console/number_text.h"

namespace qz {
namespace {

// The text cut or blank-padded to exactly `width` characters, so every column stays put.
std::string fixedWidth(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// The last `width` characters of the number in the standard width: right-aligned.
std::string rightAligned(double number, std::size_t width) {
  std::string text = numberToText(number);
  return text.size() > width ? text.substr(text.size() - width) : fixedWidth("", width - text.size()) + text;
}

std::string lastChars(const std::string& text, std::size_t count) {
  return text.size() > count ? text.substr(text.size() - count) : text;
}

std::string blanks(std::size_t count) { return std::string(count, ' '); }

}  // namespace

std::string winnerLine(std::string_view name, const WinnerFields& f) {
  return fixedWidth(name, 15) + blanks(3) + fixedWidth(f.category, 8) + blanks(4) + rightAligned(f.problems, 3) +
         blanks(9) + rightAligned(f.minutes, 2) + blanks(3) + rightAligned(f.aFrom, 2) + "-" +
         rightAligned(f.aTo, 2) + "/" + rightAligned(f.bFrom, 2) + "-" + rightAligned(f.bTo, 2) + blanks(4) +
         fixedWidth(lastChars(f.elapsed, 5), 5);
}

}  // namespace qz
