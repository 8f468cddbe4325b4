// SPDX-License-Identifier: GPL-3.0-or-later
// The named values of the program state and their tolerant typed views.
#include "state/program_state.h"

#include <cctype>
#include <cmath>

#include "console/number_text.h"

namespace qz {

std::string ProgramState::key(std::string_view name) {
  // The name is cut to kNameLength before it is upper-cased, so "sv_language_x" becomes
  // "SV_LANGUAG". Two names that differ only after ten characters share one value.
  std::string upper(name.substr(0, kNameLength));
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return upper;
}

bool ProgramState::has(std::string_view name) const { return find(name) != nullptr; }

const Value* ProgramState::find(std::string_view name) const {
  auto found = values_.find(key(name));
  // A name holding std::monostate reads as absent, so has() is false for it even though the entry
  // remains in values().
  if (found == values_.end() || std::holds_alternative<std::monostate>(found->second)) return nullptr;
  return &found->second;
}

// Overwrites any earlier value whatever its type, so a text value can replace a number under the
// same key.
void ProgramState::set(std::string_view name, Value value) { values_[key(name)] = std::move(value); }

void ProgramState::erase(std::string_view name) { values_.erase(key(name)); }

std::string ProgramState::textOf(const Value& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* n = std::get_if<Number>(&value)) return numberText(n->value);
  // Logical values read as "T" or "F"; dates and empty values read as "".
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "T" : "F";
  return {};
}

double ProgramState::numberOf(const Value& value) {
  // A non-finite number reads as 0, and logical and date values also read as 0.
  if (const auto* n = std::get_if<Number>(&value)) return std::isfinite(n->value) ? n->value : 0;
  if (const auto* s = std::get_if<std::string>(&value)) return textToNumber(*s);
  return 0;
}

std::string ProgramState::text(std::string_view name) const {
  const Value* value = find(name);
  return value ? textOf(*value) : std::string();
}

double ProgramState::number(std::string_view name) const {
  const Value* value = find(name);
  return value ? numberOf(*value) : 0;
}

bool ProgramState::isNumber(std::string_view name) const {
  const Value* value = find(name);
  return value && std::holds_alternative<Number>(*value);
}

Number ProgramState::numberValue(double value) {
  Number number{value, 10, 0};
  // A value with a fraction gets 2 decimals. For example, 2.5 gives {2.5, 10, 2} and 7 gives {7,
  // 10, 0}.
  if (std::floor(value) != value) number.decimals = 2;
  return number;
}

void ProgramState::setNumber(std::string_view name, double value) { set(name, numberValue(value)); }

// The binding keeps a reference to `state`, so the state must outlive it. The key is normalised
// once and captured by value.
Binding bindState(ProgramState& state, std::string_view name) {
  Binding b;
  std::string key = ProgramState::key(name);
  b.name = key;
  // `numeric` is fixed when the binding is made and is not updated if the value's type changes
  // later.
  b.numeric = state.isNumber(key);
  b.getText = [&state, key] { return state.text(key); };
  // Writing through the binding stores text, even over a value that was a number.
  b.setText = [&state, key](const std::string& text) { state.setText(key, text); };
  b.getNumber = [&state, key] { return state.number(key); };
  b.setNumber = [&state, key](double n) { state.setNumber(key, n); };
  return b;
}

}  // namespace qz
