// Clock-string arithmetic: elapsed time between two "HH:MM:SS" texts, and its helpers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/program_state.h"

namespace qz {

// ETIME: the forward distance from `start` to `end` within one day, as a clock string.
std::string etime(std::string_view start, std::string_view end);
// SECS_GO: the seconds since 00:00:00 of a clock string (fixed positions, no checks).
double secsGo(std::string_view clock);
// STIME: seconds as a clock string; each field wraps, a fraction of a second is dropped.
std::string stime(double seconds);
// STRZ: the number as text with leading zeros in place of blanks and its sign in front.
std::string strz(double number, std::optional<int> width = std::nullopt,
                 std::optional<int> decimals = std::nullopt);
// MODULUS: the remainder with the sign of the divisor; a divisor of 0 gives the dividend.
double modulus(double dividend, double divisor);

// The same routines called with any list of dynamic arguments, as the program's procedures
// accept them. A wrong number or type of arguments gives "" (texts) or 0 (numbers).
using Arguments = std::vector<Value>;
std::string etimeCall(const Arguments& args);
double secsGoCall(const Arguments& args);
std::string stimeCall(const Arguments& args);
// STRZ checks only the count (1 to 3); an argument that is not a number is read as one.
std::string strzCall(const Arguments& args);
double modulusCall(const Arguments& args);

}  // namespace qz
