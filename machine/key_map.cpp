// SPDX-License-Identifier: GPL-3.0-or-later
// Key decoding: curses codes and characters to key codes, and the key sequences bound to
// curses codes at start-up.
#include "machine/key_map.h"

#include <curses.h>

#include <cstdint>

#include "console/cp437.h"
#include "console/keys.h"

namespace qz {
namespace {

// Codes this backend gives to keys that a terminal type does not name itself.
constexpr int kOwnCtrlLeft = 0x1001;
constexpr int kOwnCtrlRight = 0x1002;
constexpr int kOwnCtrlHome = 0x1003;
constexpr int kOwnCtrlBackspace = 0x1004;

// The code a terminfo string capability's key sequence is bound to, binding it to
// `ownCode` when curses has no code for it; `fallback` (the xterm sequence) is bound too.
int bindKey(const char* capability, const char* fallback, int ownCode) {
  int code = 0;
  char* sequence = tigetstr(capability);
  bool known = sequence != nullptr && sequence != reinterpret_cast<char*>(-1) && *sequence != '\0';
  if (known) code = key_defined(sequence);
  if (code <= 0) code = ownCode;
  if (known) define_key(sequence, code);
  define_key(fallback, code);
  return code;
}

// Home, End and the arrows as other terminals (and tmux) send them, in both cursor-key
// modes: a terminal that ignores the keypad-transmit mode still sends the normal ones.
void bindKeyVariants() {
  for (const char* home : {"\033[1~", "\033[7~", "\033[H", "\033OH"}) define_key(home, KEY_HOME);
  for (const char* end : {"\033[4~", "\033[8~", "\033[F", "\033OF"}) define_key(end, KEY_END);
  const int arrows[] = {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT};
  for (int i = 0; i < 4; ++i) {
    const char normal[] = {'\033', '[', static_cast<char>('A' + i), '\0'};
    const char application[] = {'\033', 'O', static_cast<char>('A' + i), '\0'};
    define_key(normal, arrows[i]);
    define_key(application, arrows[i]);
  }
}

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

ExtendedKeyCodes bindExtendedKeys() {
  ExtendedKeyCodes extended;
  extended.ctrlLeft = bindKey("kLFT5", "\033[1;5D", kOwnCtrlLeft);
  extended.ctrlRight = bindKey("kRIT5", "\033[1;5C", kOwnCtrlRight);
  extended.ctrlHome = bindKey("kHOM5", "\033[1;5H", kOwnCtrlHome);
  extended.ctrlBackspace = kOwnCtrlBackspace;
  define_key("\033[127;5u", kOwnCtrlBackspace);
  bindKeyVariants();
  return extended;
}

}  // namespace qz
