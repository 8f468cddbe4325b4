// SPDX-License-Identifier: GPL-3.0-or-later
// Number to text and text to number, with the console's exact rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qz {

// The standard width of a whole number written without a width.
inline constexpr int kStandardNumberWidth = 10;

// The number rounded to `decimals` and right-aligned in `width` columns; a number
// that does not fit gives `width` asterisks. Without a width a whole number takes 10
// columns; without decimals a whole number shows none and a fraction shows the digits
// it needs (at most 8).
std::string numberToText(double number, std::optional<int> width = std::nullopt,
                         std::optional<int> decimals = std::nullopt);

// Leading blanks, an optional sign, digits and one decimal point, read up to the
// first other character; a text with no number in front gives 0.
double textToNumber(std::string_view text);

// numberToText without its blanks: how the program shows a number inside a text.
std::string numberText(double number);

}  // namespace qz
