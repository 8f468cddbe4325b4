// SPDX-License-Identifier: GPL-3.0-or-later
// The edit text of one field: a fixed-width buffer with a cursor, pictures and word moves.
#pragma once

#include <string>
#include <string_view>

namespace qz {

// What a picture lets a field hold. "@A!" letters in upper case, "@K" clears on the first
// character, "99"/"999" numbers right-aligned; anything else (or none) takes any character.
struct FieldPicture {
  bool numeric = false;       // digits, '+' and '-'; shown right-aligned; clears on the first character
  bool lettersOnly = false;   // 'A' function
  bool upperCase = false;     // '!' function
  bool clearOnFirst = false;  // 'K' function
  int digits = 0;             // the width of a numeric picture

  static FieldPicture parse(std::string_view picture);
  // Whether the picture accepts the character, and how it is stored.
  bool accepts(int ch) const;
  char stored(int ch) const;
  bool clearsOnFirstCharacter() const { return numeric || clearOnFirst; }
};

// How a typed character went.
enum class TypeResult { kRefused, kPlaced, kTypedOut };

class FieldEditor {
 public:
  FieldEditor(FieldPicture picture, int width);

  // Gives the field a new text (cut or padded with blanks to the width), keeping the cursor.
  void load(std::string_view text);
  // Starts editing: a new text, the cursor on the first position, not changed, and the
  // clear-on-first-character mark armed for pictures that have it.
  void focus(std::string_view text);

  // Places a character at the cursor (inserting or overwriting) when the picture accepts it.
  // A character placed in the last position types the field out and the cursor stays there.
  TypeResult type(int ch, bool insert);
  // Applies a movement or deletion key (Left, Right, Home, End, Ctrl+Left, Ctrl+Right,
  // Backspace, Del, Ctrl+T, Ctrl+Y, Ctrl+Backspace); false for any other key.
  bool applyKey(int key);

  const std::string& text() const { return text_; }
  int cursor() const { return cursor_; }
  int width() const { return static_cast<int>(text_.size()); }
  bool changed() const { return changed_; }
  bool clearArmed() const { return clearArmed_; }

 private:
  void moveTo(int position);
  void removeRange(int from, int count);
  int lastPosition() const { return width() > 0 ? width() - 1 : 0; }
  int endOfText() const;
  int previousWordStart() const;
  int nextWordStart() const;
  void setText(std::string text);

  FieldPicture picture_;
  std::string text_;
  int cursor_ = 0;
  bool changed_ = false;
  bool clearArmed_ = false;
};

}  // namespace qz
