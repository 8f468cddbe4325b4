// SPDX-License-Identifier: GPL-3.0-or-later
// Turns what curses reads (a key code or a typed character) into the program's key codes.
#pragma once

#include <cwchar>
#include <optional>

namespace qz {

// Curses codes of the keys whose codes differ between terminal types; found at start-up.
struct ExtendedKeyCodes {
  int ctrlLeft = -1;
  int ctrlRight = -1;
  int ctrlHome = -1;
  int ctrlBackspace = -1;
};

// Binds the key sequences of the current terminal type that curses does not know by itself
// (Ctrl+Left, Ctrl+Right, Ctrl+Home, Ctrl+Backspace; Home, End and the arrows as other
// terminals send them) and gives the codes found. Needs curses started on the terminal.
ExtendedKeyCodes bindExtendedKeys();

// The key code of a curses function-key code (KEY_UP, KEY_F(1), ...); 0 for keys the
// program has no code for.
int keyFromCursesCode(int cursesCode, const ExtendedKeyCodes& extended);

// The key code of a typed character (a Unicode code point): control characters pass
// through (^H is Ctrl+Backspace, DEL is Backspace, LF is Enter), printable ones become
// their code-page-437 code; 0 for characters code page 437 lacks.
int keyFromCharacter(char32_t character);

// Assembles typed bytes into characters by the locale's character set (LC_CTYPE).
class TypedText {
 public:
  // The character that `byte` completes; none while a character is still incomplete and
  // for bytes that make no character, which are dropped. A byte that breaks off an
  // unfinished character counts on its own.
  std::optional<char32_t> add(unsigned char byte);
  // Drops an unfinished character (a key came between its bytes).
  void reset();

 private:
  std::mbstate_t state_{};
  bool pending_ = false;
};

}  // namespace qz
