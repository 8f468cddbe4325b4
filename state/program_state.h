// SPDX-License-Identifier: GPL-3.0-or-later
// The program state: one record of named, dynamically typed values owned by the
// main procedure. Settings (SV_...) and anything a settings file brings live here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "console/binding.h"

namespace qz {

// A numeric value with the display width and decimals it was given.
struct Number {
  double value = 0;
  int width = 10;
  int decimals = 0;
  friend bool operator==(const Number&, const Number&) = default;
};

// A date as a Julian day number (0: blank date).
struct Date {
  std::int32_t julianDay = 0;
  friend bool operator==(const Date&, const Date&) = default;
};

// No value, character, numeric, logical or date.
using Value = std::variant<std::monostate, std::string, Number, bool, Date>;

// Names are significant to this many characters.
inline constexpr std::size_t kNameLength = 10;

class ProgramState {
 public:
  // The name under which a value is held: upper case, cut to 10 characters.
  static std::string key(std::string_view name);

  bool has(std::string_view name) const;
  // The value, or nullptr when the name holds nothing.
  const Value* find(std::string_view name) const;
  void set(std::string_view name, Value value);
  void erase(std::string_view name);

  // Typed views that never fail: a text setting read as a number goes through the
  // text-to-number conversion, a number read as text is its text without blanks,
  // a missing value reads as "" or 0.
  std::string text(std::string_view name) const;
  double number(std::string_view name) const;
  bool isNumber(std::string_view name) const;

  // The typed views of one value, as text() and number() give them.
  static std::string textOf(const Value& value);
  static double numberOf(const Value& value);
  // A numeric value as setNumber stores it.
  static Number numberValue(double value);

  void setText(std::string_view name, std::string text) { set(name, std::move(text)); }
  // A whole number gets width 10 and no decimals.
  void setNumber(std::string_view name, double value);

  // All values in ascending byte order of their names.
  const std::map<std::string, Value>& values() const { return values_; }

 private:
  std::map<std::string, Value> values_;
};

// A binding through which a menu or field edits the named value of the state.
Binding bindState(ProgramState& state, std::string_view name);

}  // namespace qz
