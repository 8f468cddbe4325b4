// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between numbers and their text forms (locale-independent: always a decimal point).
#include "console/number_text.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qz {
namespace {

// The C locale's numbers (a decimal point) for this thread while it lives, whatever locale
// the program has. printf and strtod under it give what to_chars and from_chars give, which
// would bring some 130 KiB of tables and code into the program.
class PlainNumbers {
 public:
  PlainNumbers() : before_(uselocale(plain_)) {}
  ~PlainNumbers() {
    uselocale(before_);
    if (plain_ != nullptr) freelocale(plain_);
  }
  PlainNumbers(const PlainNumbers&) = delete;
  PlainNumbers& operator=(const PlainNumbers&) = delete;

 private:
  locale_t plain_ = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  locale_t before_;
};

// The fewest decimals (up to 8) that show the number without loss.
int naturalDecimals(double number) {
  for (int d = 0; d < 8; ++d) {
    double scaled = number * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, std::fabs(scaled))) return d;
  }
  return 8;
}

std::string fixed(double number, int decimals) {
  double scale = std::pow(10.0, decimals);
  double rounded = std::round(number * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0"
  char buffer[400];  // room for any double in fixed notation
  int length = 0;
  {
    PlainNumbers plain;
    length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  }
  return length >= 0 && length < static_cast<int>(sizeof buffer) ? std::string(buffer, length) : std::string();
}

}  // namespace

std::string numberToText(double number, std::optional<int> width, std::optional<int> decimals) {
  if (!std::isfinite(number)) number = 0;
  int places = decimals.value_or(naturalDecimals(number));
  places = std::clamp(places, 0, 15);
  int columns = width.value_or(kStandardNumberWidth + (places > 0 ? places + 1 : 0));
  columns = std::max(columns, 0);
  std::string digits = fixed(number, places);
  if (static_cast<int>(digits.size()) > columns) return std::string(columns, '*');
  return std::string(columns - digits.size(), ' ') + digits;
}

double textToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool point = false;
  bool digits = false;
  for (; i < text.size(); ++i) {
    char ch = text[i];
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      number += ch;
      digits = true;
    } else if (ch == '.' && !point) {
      number += ch;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  if (number.front() == '+') number.erase(0, 1);
  if (number.back() == '.') number.pop_back();
  double value = 0;
  {
    PlainNumbers plain;
    value = std::strtod(number.c_str(), nullptr);
  }
  if (!std::isfinite(value)) return 0;  // too large for a double
  return value == 0 ? 0 : value;
}

std::string numberText(double number) {
  std::string text = numberToText(number);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

}  // namespace qz
