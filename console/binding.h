// SPDX-License-Identifier: GPL-3.0-or-later
// A named variable that a menu or a field edits: a setting of the program state or a
// working value of a screen, reached through getters and setters.
#pragma once

#include <functional>
#include <string>

namespace qz {

struct Binding {
  std::string name;   // upper case; handed to hot-key actions
  bool numeric = false;
  std::function<std::string()> getText;
  std::function<void(const std::string&)> setText;
  std::function<double()> getNumber;
  std::function<void(double)> setNumber;
};

// A binding to a text working value.
Binding bindText(std::string name, std::string& value);

}  // namespace qz
