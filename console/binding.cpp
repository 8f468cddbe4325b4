// SPDX-License-Identifier: GPL-3.0-or-later
// Bindings to plain working values.
#include "console/binding.h"

#include "console/number_text.h"

namespace qz {

// The binding captures `value` by reference, so that string must outlive the binding. `numeric`
// stays false. Number access converts through textToNumber and numberText, so setNumber(2.5)
// stores "2.5".
Binding bindText(std::string name, std::string& value) {
  Binding b;
  b.name = std::move(name);
  b.getText = [&value] { return value; };
  b.setText = [&value](const std::string& text) { value = text; };
  b.getNumber = [&value] { return textToNumber(value); };
  b.setNumber = [&value](double n) { value = numberText(n); };
  return b;
}

}  // namespace qz
