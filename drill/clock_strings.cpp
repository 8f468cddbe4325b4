// ETIME, SECS_GO, STIME, STRZ and MODULUS: pure arithmetic on clock strings and seconds.
#include "drill/clock_strings.h"

#include <algorithm>
#include <cmath>

#include "console/number_text.h"

namespace qz {
namespace {

constexpr double kSecondsPerDay = 86400;

// The text from 1-based character `position` on, read as a number.
double numberFrom(std::string_view text, std::size_t position) {
  return position - 1 < text.size() ? textToNumber(text.substr(position - 1)) : 0;
}

// A width or decimal count from a dynamic argument, kept within what a screen can show.
int countArgument(const Value& value, int most) {
  const double n = ProgramState::numberOf(value);
  return n >= 0 ? static_cast<int>(std::min<double>(n, most)) : 0;
}

const std::string* textArgument(const Arguments& args, std::size_t index) {
  return std::get_if<std::string>(&args[index]);
}

const Number* numberArgument(const Arguments& args, std::size_t index) {
  return std::get_if<Number>(&args[index]);
}

}  // namespace

double secsGo(std::string_view clock) {
  return numberFrom(clock, 1) * 3600 + numberFrom(clock, 4) * 60 + numberFrom(clock, 7);
}

std::string stime(double seconds) {
  auto field = [](double value) { return strz(std::trunc(value), 2, 0); };
  return field(modulus(seconds / 3600, 24)) + ":" + field(modulus(seconds / 60, 60)) + ":" +
         field(modulus(seconds, 60));
}

std::string etime(std::string_view start, std::string_view end) {
  const double offset = end < start ? kSecondsPerDay : 0;
  return stime(offset + secsGo(end) - secsGo(start));
}

std::string strz(double number, std::optional<int> width, std::optional<int> decimals) {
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

std::string etimeCall(const Arguments& args) {
  if (args.size() != 2 || !textArgument(args, 0) || !textArgument(args, 1)) return {};
  return etime(*textArgument(args, 0), *textArgument(args, 1));
}

double secsGoCall(const Arguments& args) {
  if (args.empty() || !textArgument(args, 0)) return 0;
  return secsGo(*textArgument(args, 0));
}

std::string stimeCall(const Arguments& args) {
  if (args.empty() || !numberArgument(args, 0)) return {};
  return stime(numberArgument(args, 0)->value);
}

std::string strzCall(const Arguments& args) {
  if (args.empty() || args.size() > 3) return {};
  const double number = ProgramState::numberOf(args[0]);
  std::optional<int> width, decimals;
  if (args.size() >= 2) width = countArgument(args[1], 255);
  if (args.size() == 3) decimals = countArgument(args[2], 15);
  return strz(number, width, decimals);
}

double modulusCall(const Arguments& args) {
  if (args.size() != 2 || !numberArgument(args, 0) || !numberArgument(args, 1)) return 0;
  return modulus(numberArgument(args, 0)->value, numberArgument(args, 1)->value);
}

}  // namespace qz
