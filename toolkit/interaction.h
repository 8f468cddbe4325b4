// Small pieces shared by the alert box, the menu of prompts and field entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/call_chain.h"
#include "console/console.h"

namespace qz {

// Writes the text at (row, col) in the given attribute; the output position ends after it.
inline void writeInAttribute(Console& console, int row, int col, std::string_view text, std::uint8_t attr) {
  console.writeText(row, col, text);
  console.recolour(row, col, 1, static_cast<int>(text.size()), attr);
  console.moveTo(row, col + static_cast<int>(text.size()));
}

// The name of the innermost procedure on the chain, or "" when none runs.
inline std::string innermostProcedure(const CallChain& chain) {
  return chain.frames().empty() ? std::string() : chain.frames().back().name;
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

}  // namespace qz
