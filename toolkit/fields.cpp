// SPDX-License-Identifier: GPL-3.0-or-later
// Field entry over GETLIST: focus, keys, storing, validity conditions and moving between fields.
#include "toolkit/fields.h"

#include <utility>
#include <vector>

#include "console/number_text.h"
#include "toolkit/field_editor.h"
#include "toolkit/interaction.h"
#include "toolkit/letters.h"

namespace qz {
namespace {

// How a field was left, and so which field comes next.
enum class Leave { kStay, kUp, kDown, kNext, kFirst, kEnd, kEscape };

Leave leaveFor(int key) {
  switch (key) {
    case keys::kUp:
    case keys::kShiftTab: return Leave::kUp;
    case keys::kDown:
    case keys::kTab: return Leave::kDown;
    case keys::kEnter: return Leave::kNext;
    case keys::kCtrlHome: return Leave::kFirst;
    case keys::kPgUp:
    case keys::kPgDn:
    case keys::kCtrlW: return Leave::kEnd;
    default: return Leave::kStay;
  }
}

// A numeric variable without a picture is edited as a number of the standard width.
FieldPicture pictureFor(const PendingField& field) {
  FieldPicture picture = FieldPicture::parse(field.picture);
  if (!picture.numeric && field.picture.empty() && field.variable.numeric) {
    picture.numeric = true;
    picture.digits = kStandardNumberWidth;
  }
  return picture;
}

// The variable's value as the field shows it.
std::string shownValue(const PendingField& field, const FieldPicture& picture) {
  if (picture.numeric) return numberToText(field.variable.getNumber(), picture.digits, 0);
  return field.variable.getText();
}

std::string fitted(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

void drawField(Console& console, const PendingField& field, const std::string& text, std::uint8_t attr) {
  writeInAttribute(console, field.row, field.col, text, attr);
}

// A variable's value kept to be given back after Esc or Ctrl+U.
class SavedValue {
 public:
  explicit SavedValue(const Binding& variable)
      : number_(variable.numeric ? variable.getNumber() : 0), text_(variable.numeric ? "" : variable.getText()) {}
  void restore(const Binding& variable) const {
    if (variable.numeric)
      variable.setNumber(number_);
    else
      variable.setText(text_);
  }

 private:
  double number_;
  std::string text_;
};

// Stores an edit text in the variable: a number read from a numeric field, else the text as shown.
void store(const PendingField& field, const FieldPicture& picture, const std::string& text) {
  if (picture.numeric || field.variable.numeric)
    field.variable.setNumber(textToNumber(text));
  else
    field.variable.setText(text);
}

// Editing one field at a time on behalf of one run of field entry.
class FieldEntry {
 public:
  FieldEntry(Console& console, HelpTopic topic) : con_(console), topic_(topic) {}

  // Edits the field until a key leaves it (and its condition holds) or Esc ends the entry.
  Leave edit(const PendingField& field) {
    FieldPicture picture = pictureFor(field);
    std::string shown = shownValue(field, picture);
    FieldEditor editor(picture, picture.numeric ? picture.digits : static_cast<int>(shown.size()));
    SavedValue start(field.variable);
    editor.focus(shown);
    while (true) {
      drawField(con_, field, editor.text(), con_.colours().enhanced);
      con_.setCursor(true);
      con_.moveTo(field.row, field.col + editor.cursor());
      Leave how = applyKey(field, picture, editor, start, con_.keyWait(0));
      if (how == Leave::kStay) continue;
      if (how == Leave::kEscape) {
        start.restore(field.variable);
        drawField(con_, field, fitted(shownValue(field, picture), editor.width()), con_.colours().unselected);
        return how;
      }
      if (editor.changed()) store(field, picture, editor.text());
      if (!conditionHolds(field, editor.width())) {
        editor.focus(shownValue(field, picture));
        continue;
      }
      drawField(con_, field, fitted(shownValue(field, picture), editor.width()), con_.colours().unselected);
      return how;
    }
  }

 private:
  // Applies one key to the field; says whether and how it leaves the field.
  Leave applyKey(const PendingField& field, const FieldPicture& picture, FieldEditor& editor,
                 const SavedValue& start, int key) {
    if (const HotKeyAction* action = con_.hotKey(key)) {
      runHotKey(*action, field, picture, editor);
      return Leave::kStay;
    }
    if (key == keys::kEsc) return Leave::kEscape;
    if (Leave how = leaveFor(key); how != Leave::kStay) return how;
    if (key == keys::kIns) {
      con_.modes().insert = !con_.modes().insert;
    } else if (key == keys::kCtrlU) {
      start.restore(field.variable);
      editor.load(shownValue(field, picture));
    } else if (!editor.applyKey(key)) {
      TypeResult typed = editor.type(key, con_.modes().insert);
      if (typed == TypeResult::kTypedOut && !con_.modes().confirm) return Leave::kNext;
    }
    return Leave::kStay;
  }

  // The action sees the edited value in the variable; what it stores shows in the field.
  void runHotKey(const HotKeyAction& action, const PendingField& field, const FieldPicture& picture,
                 FieldEditor& editor) {
    HotKeyAction keep = action;  // the action may rebind its own key while it runs
    if (editor.changed()) store(field, picture, editor.text());
    keep(HotKeyCall{topic_, upperAscii(field.variable.name)});
    editor.load(shownValue(field, picture));
  }

  // Runs the field's condition with the output position just after the field.
  bool conditionHolds(const PendingField& field, int width) {
    if (!field.valid) return true;
    con_.moveTo(field.row, field.col + width);
    return field.valid();
  }

  Console& con_;
  HelpTopic topic_;
};

// Takes GETLIST out of the pending input while field entry runs, so that a hot-key action may
// run a field entry of its own, and gives it back afterwards for the caller to empty.
class GetListLoan {
 public:
  explicit GetListLoan(PendingInput& pending) : pending_(pending), fields_(std::exchange(pending.getList, {})) {}
  ~GetListLoan() { pending_.getList = std::move(fields_); }
  GetListLoan(const GetListLoan&) = delete;
  GetListLoan& operator=(const GetListLoan&) = delete;
  const std::vector<PendingField>& fields() const { return fields_; }

 private:
  PendingInput& pending_;
  std::vector<PendingField> fields_;
};

// The field that follows the current one after it was left; `count` when entry ends.
std::size_t nextField(Leave how, std::size_t current, std::size_t count) {
  switch (how) {
    case Leave::kUp: return current > 0 ? current - 1 : 0;
    case Leave::kDown: return current + 1 < count ? current + 1 : current;
    case Leave::kNext: return current + 1;
    case Leave::kFirst: return 0;
    default: return count;
  }
}

}  // namespace

void addField(Context& ctx, int row, int col, Binding variable, std::string picture, Validity valid) {
  PendingField field{row, col, std::move(variable), std::move(picture), std::move(valid)};
  drawField(ctx.con, field, shownValue(field, pictureFor(field)), ctx.con.colours().unselected);
  ctx.pending.getList.push_back(std::move(field));
}

void runFields(Context& ctx, HelpTopic topic) {
  Console& console = ctx.con;
  if (!ctx.pending.getList.empty()) {
    GetListLoan list(ctx.pending);
    CursorKeeper cursor(console);
    FieldEntry entry(console, topic);
    const std::vector<PendingField>& fields = list.fields();
    for (std::size_t current = 0; current < fields.size();)
      current = nextField(entry.edit(fields[current]), current, fields.size());
  }
  console.moveTo(23, 0);
}

void clearFields(Context& ctx) { ctx.pending.getList.clear(); }

}  // namespace qz
