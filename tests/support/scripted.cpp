// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles and screen dumps.
#include "support/scripted.h"

#include <cmath>
#include <stdexcept>

#include "console/colour.h"
#include "console/cp437.h"
#include "console/number_text.h"

namespace qz::test {

ActivityParameters activityRanges(Operation operation, double aFrom, double aTo, double bFrom, double bTo) {
  ActivityParameters p;
  p.operation = operation;
  p.aFrom = aFrom;
  p.aTo = aTo;
  p.bFrom = bFrom;
  p.bTo = bTo;
  return p;
}

// Copies the operation and both ranges into an otherwise default ActivityParameters.
Binding bindNumber(std::string name, double& value) {
  Binding b;
  b.name = std::move(name);
  b.numeric = true;
  // Every accessor captures the double by reference, so the double must outlive the returned
  // Binding and any menu or field using it.
  b.getText = [&value] { return numberText(value); };
  b.setText = [&value](const std::string& text) { value = textToNumber(text); };
  b.getNumber = [&value] { return value; };
  b.setNumber = [&value](double n) { value = n; };
  return b;
}

void FakeClock::advance(double seconds) {
  const double before = now;
  // Wraps into one day of seconds, e.g. now 86000 advanced by 1000 gives 600.
  now = std::fmod(now + seconds, 86400.0);
  // std::fmod keeps the sign of a negative sum, so now 100 moved back 200 gives -100, which
  // becomes 86300.
  if (now < 0) now += 86400.0;
  if (seconds > 0 && now < before) ++day.day;  // enough for tests that cross one midnight
}

LocalTime FakeClock::localTime() {
  // Truncates fractional seconds, e.g. 45296.7 reads as 12:34:56.
  const int whole = static_cast<int>(now);
  return {day.year, day.month, day.day, whole / 3600, whole / 60 % 60, whole % 60};
}

ScriptedTerminal& ScriptedTerminal::key(int code) {
  steps_.push_back([code] { return code; });
  return *this;
}

ScriptedTerminal& ScriptedTerminal::keys(std::string_view text) {
  for (char ch : text) key(static_cast<unsigned char>(ch));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::after(double seconds, int code) {
  // The clock moves when readKey plays this step, not when the script is built.
  steps_.push_back([this, seconds, code] {
    clock_.advance(seconds);
    return code;
  });
  return *this;
}

ScriptedTerminal& ScriptedTerminal::then(Step step) {
  steps_.push_back(std::move(step));
  return *this;
}

// Code 0 is what readKey returns for a timed wait that got no key.
ScriptedTerminal& ScriptedTerminal::timeout() { return key(0); }

void ScriptedTerminal::present(const CellGrid& grid, bool cursorShown, int, int) {
  ++presents;
  if (onPresent) onPresent(grid);
  lastCursorShown = cursorShown;
}

int ScriptedTerminal::readKey(double timeoutSeconds) {
  // Throwing ends the test at once, where a real terminal would block forever.
  if (steps_.empty()) throw std::runtime_error("the key script ran out: the program waited for another key");
  Step step = std::move(steps_.front());
  steps_.pop_front();
  int code = step();
  // A step that yields no key uses up the whole timeout on the fake clock, so timed waits in the
  // program see that time pass.
  if (code == 0 && timeoutSeconds > 0) clock_.advance(timeoutSeconds);
  return code;
}

std::string rowText(const Console& con, int row, int from, int to) {
  return cp437ToUtf8(con.grid().text(row, from, to));
}

std::string screenText(const Console& con) {
  std::string out;
  for (int r = 0; r < kRows; ++r) out += rowText(con, r) + "\n";
  return out;
}

std::string screenDump(const Console& con) {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    // Reset for each row so every line of the dump starts with its attribute marker.
    int attr = -1;
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = con.cell(r, c);
      if (cell.attr != attr) {
        attr = cell.attr;
        out += "{" + attributePair(cell.attr) + "}";
      }
      out += cp437ToUtf8(std::string(1, static_cast<char>(cell.ch)));
    }
    out += "\n";
  }
  return out;
}

}  // namespace qz::test
