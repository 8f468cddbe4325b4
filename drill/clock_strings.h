// SPDX-License-Identifier: GPL-3.0-or-later
// Clock-string arithmetic: elapsed time between two "HH:MM:SS" texts, and its helpers
// (seconds become a clock string by the console's clockString).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qz {

// ETIME: the forward distance from `start` to `end` within one day, as a clock string.
std::string elapsedTime(std::string_view start, std::string_view end);
// SECS_GO: the seconds since 00:00:00 of a clock string (fixed positions, no checks).
double secondsOfDay(std::string_view clock);
// STRZ: the number as text with leading zeros in place of blanks and its sign in front.
std::string zeroFilled(double number, std::optional<int> width = std::nullopt,
                 std::optional<int> decimals = std::nullopt);
// MODULUS: the remainder with the sign of the divisor; a divisor of 0 gives the dividend.
double modulus(double dividend, double divisor);

}  // namespace qz
