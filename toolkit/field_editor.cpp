// SPDX-License-Identifier: GPL-3.0-or-later
// The edit text of one field: typing through the picture, cursor moves and deletions.
#include "toolkit/field_editor.h"

#include <algorithm>

#include "console/keys.h"
#include "toolkit/letters.h"

namespace qz {
namespace {

bool isBlank(char ch) { return ch == ' '; }

}  // namespace

// A picture made only of '9's is numeric, with one digit per character: "999" gives 3. Otherwise
// only a picture starting with '@' sets any flags, read up to the first blank, so "@!K XXX" sets
// upperCase and clearOnFirst. An empty picture gives the defaults.
FieldPicture FieldPicture::parse(std::string_view picture) {
  FieldPicture result;
  if (!picture.empty() && picture.find_first_not_of('9') == std::string_view::npos) {
    result.numeric = true;
    result.digits = static_cast<int>(picture.size());
    return result;
  }
  if (picture.empty() || picture.front() != '@') return result;
  for (char function : picture.substr(1)) {
    if (function == ' ') break;
    if (function == 'A' || function == 'a') result.lettersOnly = true;
    if (function == '!') result.upperCase = true;
    if (function == 'K' || function == 'k') result.clearOnFirst = true;
  }
  return result;
}

bool FieldPicture::accepts(int ch) const {
  // Control codes, codes above 255 and the Ctrl+Backspace code are refused here, which leaves them
  // to applyKey.
  if (ch < 32 || ch > 255 || ch == keys::kCtrlBackspace) return false;
  if (numeric) return (ch >= '0' && ch <= '9') || ch == '+' || ch == '-';
  if (lettersOnly) return isAsciiLetter(ch);
  return true;
}

char FieldPicture::stored(int ch) const {
  return static_cast<char>(upperCase ? upperAscii(ch) : ch);
}

// The text always holds exactly width characters, padded with blanks. A negative width gives an
// empty field.
FieldEditor::FieldEditor(FieldPicture picture, int width)
    : picture_(picture), text_(static_cast<std::size_t>(std::max(width, 0)), ' ') {}

// Resizing drops the character pushed past the end by an insert. The changed flag is set only when
// the text really differs.
void FieldEditor::setText(std::string text) {
  text.resize(text_.size(), ' ');
  if (text != text_) changed_ = true;
  text_ = std::move(text);
}

// Loading never marks the field changed, and it keeps the cursor inside the possibly new text.
void FieldEditor::load(std::string_view text) {
  std::string fitted(text.substr(0, std::min(text.size(), text_.size())));
  fitted.resize(text_.size(), ' ');
  text_ = std::move(fitted);
  changed_ = false;
  cursor_ = std::min(cursor_, lastPosition());
}

void FieldEditor::focus(std::string_view text) {
  cursor_ = 0;
  load(text);
  clearArmed_ = picture_.clearsOnFirstCharacter();
}

TypeResult FieldEditor::type(int ch, bool insert) {
  // When clearing is armed, the first accepted character blanks everything from the cursor to the
  // end before it is placed.
  if (width() == 0 || !picture_.accepts(ch)) return TypeResult::kRefused;
  std::string text = text_;
  if (clearArmed_) std::fill(text.begin() + cursor_, text.end(), ' ');
  clearArmed_ = false;
  if (insert) text.insert(text.begin() + cursor_, picture_.stored(ch));
  else text[cursor_] = picture_.stored(ch);
  setText(std::move(text));
  // On the last position the cursor stays put and kTypedOut reports a full field. For example,
  // with width 3 and the cursor at 2, the cursor remains at 2.
  if (cursor_ == lastPosition()) return TypeResult::kTypedOut;
  ++cursor_;
  return TypeResult::kPlaced;
}

bool FieldEditor::applyKey(int key) {
  switch (key) {
    case keys::kLeft: moveTo(cursor_ - 1); break;
    case keys::kRight: moveTo(cursor_ + 1); break;
    case keys::kHome: moveTo(0); break;
    case keys::kEnd: moveTo(endOfText()); break;
    case keys::kCtrlLeft: moveTo(previousWordStart()); break;
    case keys::kCtrlRight: moveTo(nextWordStart()); break;
    case keys::kBackspace:
      if (cursor_ > 0) {
        removeRange(cursor_ - 1, 1);
        moveTo(cursor_ - 1);
      }
      break;
    case keys::kDel: removeRange(cursor_, 1); break;
    case keys::kCtrlT: {
      // Ctrl+T deletes the rest of the current word plus the blanks after it. With "ab cd" and the
      // cursor at 0, three characters go, leaving "cd   ".
      int end = cursor_;
      while (end < width() && !isBlank(text_[end])) ++end;
      while (end < width() && isBlank(text_[end])) ++end;
      removeRange(cursor_, end - cursor_);
      break;
    }
    // Ctrl+Y keeps the text before the cursor; setText pads the rest with blanks.
    case keys::kCtrlY: setText(text_.substr(0, static_cast<std::size_t>(std::min(cursor_, width())))); break;
    case keys::kCtrlBackspace: {
      int start = previousWordStart();
      removeRange(start, cursor_ - start);
      moveTo(start);
      break;
    }
    default: return false;
  }
  // Any key handled here disarms clear-on-first, so typing after a cursor move edits in place.
  clearArmed_ = false;
  return true;
}

void FieldEditor::moveTo(int position) { cursor_ = std::clamp(position, 0, lastPosition()); }

void FieldEditor::removeRange(int from, int count) {
  // A start at or past the width, or a count of zero or less, leaves the text alone. setText pads
  // the end again after the erase.
  if (from >= width() || count <= 0) return;
  std::string text = text_;
  text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
  setText(std::move(text));
}

// This gives the position just after the last non-blank, capped at the last position. An all-blank
// text gives 0.
int FieldEditor::endOfText() const {
  std::size_t last = text_.find_last_not_of(' ');
  if (last == std::string::npos) return 0;
  return std::min(static_cast<int>(last) + 1, lastPosition());
}

int FieldEditor::previousWordStart() const {
  int p = cursor_;
  while (p > 0 && isBlank(text_[p - 1])) --p;
  while (p > 0 && !isBlank(text_[p - 1])) --p;
  return p;
}

// The start of the next word; at the last word, the end of the text.
int FieldEditor::nextWordStart() const {
  int p = cursor_;
  while (p < width() && !isBlank(text_[p])) ++p;
  while (p < width() && isBlank(text_[p])) ++p;
  if (p < width()) return p;
  // At the last word the result is never left of the cursor. With "ab   " and the cursor at 0, p
  // runs to 5, so the result is max(0, 2) = 2.
  return std::max(cursor_, endOfText());
}

}  // namespace qz
