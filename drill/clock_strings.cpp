// SPDX-License-Identifier: GPL-3.0-or-later
// ETIME, SECS_GO, STRZ and MODULUS: pure arithmetic on clock strings and seconds.
#include "drill/clock_strings.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/number_text.h"

namespace qz {
namespace {

constexpr double kSecondsPerDay = 86400;

// The text from 1-based character `position` on, read as a number.
double numberFrom(std::string_view text, std::size_t position) {
  return position - 1 < text.size() ? textToNumber(text.substr(position - 1)) : 0;
}

}  // namespace

double secondsOfDay(std::string_view clock) {
  return numberFrom(clock, 1) * 3600 + numberFrom(clock, 4) * 60 + numberFrom(clock, 7);
}

std::string elapsedTime(std::string_view start, std::string_view end) {
  const double offset = end < start ? kSecondsPerDay : 0;
  return clockString(offset + secondsOfDay(end) - secondsOfDay(start));
}

std::string zeroFilled(double number, std::optional<int> width, std::optional<int> decimals) {
  if (width && !decimals) decimals = 0;
  std::string text = numberToText(number, width, decimals);
  std::replace(text.begin(), text.end(), ' ', '0');
  if (text.find('-') != std::string::npos) {
    std::erase(text, '-');
    text.insert(text.begin(), '-');
  }
  return text;
}

double modulus(double dividend, double divisor) {
  if (divisor == 0) return dividend;
  const double remainder = dividend - divisor * std::trunc(dividend / divisor);
  return remainder * divisor < 0 ? remainder + divisor : remainder;
}

}  // namespace qz
