// SPDX-License-Identifier: GPL-3.0-or-later
// Small pieces shared by the dialogs: the alert box, the menu of prompts, field entry and the
// screens' message windows.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "console/console.h"

namespace qz {

// Writes the text at (row, col) in the given attribute; the output position ends after it.
inline void writeInAttribute(Console& console, int row, int col, std::string_view text, std::uint8_t attr) {
  console.writeText(row, col, text);
  console.recolour(row, col, 1, static_cast<int>(text.size()), attr);
  console.moveTo(row, col + static_cast<int>(text.size()));
}

// Puts the cursor state back when a dialog ends, however it ends.
class CursorKeeper {
 public:
  explicit CursorKeeper(Console& console) : console_(console), shown_(console.cursorShown()) {}
  ~CursorKeeper() { console_.setCursor(shown_); }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  Console& console_;
  bool shown_;
};

// Puts the colour setting back when a dialog ends, however it ends.
class ColourKeeper {
 public:
  explicit ColourKeeper(Console& console) : console_(console), colours_(console.colour()) {}
  ~ColourKeeper() { console_.setColour(colours_); }
  ColourKeeper(const ColourKeeper&) = delete;
  ColourKeeper& operator=(const ColourKeeper&) = delete;

 private:
  Console& console_;
  std::string colours_;
};

// Gives the screen (or a rectangle of it) back as it was when a dialog returns. A dialog
// left by an exception, which ends the program, leaves the screen as it is.
class ScreenKeeper {
 public:
  explicit ScreenKeeper(Console& console) : ScreenKeeper(console, 0, 0, kLastRow, kLastCol) {}
  ScreenKeeper(Console& console, int top, int left, int bottom, int right)
      : console_(console), image_(console.saveScreen(top, left, bottom, right)) {}
  ~ScreenKeeper() {
    if (std::uncaught_exceptions() == exceptions_) console_.restoreScreen(image_);
  }
  ScreenKeeper(const ScreenKeeper&) = delete;
  ScreenKeeper& operator=(const ScreenKeeper&) = delete;

 private:
  Console& console_;
  ScreenImage image_;
  int exceptions_ = std::uncaught_exceptions();
};

}  // namespace qz
