// Key decoding without a terminal: curses codes and characters to key codes.
#include "machine/key_map.h"

#include <curses.h>

#include <cstdint>

#include "console/cp437.h"
#include "console/keys.h"

namespace qz {
namespace {

// F2-F10 give the classic codes -1..-9 (so F7 is -6), F11 and F12 -40 and -41.
int functionKey(int number) {
  if (number == 1) return keys::kF1;
  if (number >= 2 && number <= 10) return 1 - number;
  if (number == 11 || number == 12) return -29 - number;
  return 0;
}

// The code-page-437 code of a character above ASCII; the control-picture glyphs of
// codes 1-31 are left out so that a typed arrow glyph is not taken for a cursor key.
int cp437FromUnicode(char32_t character) {
  for (int code = 128; code < 256; ++code)
    if (cp437ToUnicode(static_cast<std::uint8_t>(code)) == character) return code;
  return 0;
}

}  // namespace

int keyFromCursesCode(int cursesCode, const ExtendedKeyCodes& extended) {
  if (cursesCode >= KEY_F(1) && cursesCode <= KEY_F(12)) return functionKey(cursesCode - KEY_F0);
  if (cursesCode == extended.ctrlLeft) return keys::kCtrlLeft;
  if (cursesCode == extended.ctrlRight) return keys::kCtrlRight;
  if (cursesCode == extended.ctrlHome) return keys::kCtrlHome;
  if (cursesCode == extended.ctrlBackspace) return keys::kCtrlBackspace;
  switch (cursesCode) {
    case KEY_UP: return keys::kUp;
    case KEY_DOWN: return keys::kDown;
    case KEY_LEFT: return keys::kLeft;
    case KEY_RIGHT: return keys::kRight;
    case KEY_HOME: case KEY_A1: return keys::kHome;
    case KEY_END: case KEY_C1: return keys::kEnd;
    case KEY_PPAGE: case KEY_A3: return keys::kPgUp;
    case KEY_NPAGE: case KEY_C3: return keys::kPgDn;
    case KEY_IC: return keys::kIns;
    case KEY_DC: return keys::kDel;
    case KEY_BACKSPACE: return keys::kBackspace;
    case KEY_BTAB: return keys::kShiftTab;
    case KEY_ENTER: return keys::kEnter;
    default: return 0;
  }
}

int keyFromCharacter(char32_t character) {
  if (character == 8) return keys::kCtrlBackspace;
  if (character == 10) return keys::kEnter;
  if (character == 127) return keys::kBackspace;
  if (character < 127) return static_cast<int>(character);
  return cp437FromUnicode(character);
}

std::optional<char32_t> TypedText::add(unsigned char byte) {
  const char text = static_cast<char>(byte);
  for (;;) {
    wchar_t character = 0;
    std::size_t used = std::mbrtowc(&character, &text, 1, &state_);
    if (used == static_cast<std::size_t>(-2)) {
      pending_ = true;
      return std::nullopt;
    }
    bool brokeOff = pending_;
    pending_ = false;
    if (used != static_cast<std::size_t>(-1)) return static_cast<char32_t>(character);
    state_ = {};
    if (!brokeOff) return std::nullopt;
  }
}

void TypedText::reset() {
  state_ = {};
  pending_ = false;
}

}  // namespace qz
