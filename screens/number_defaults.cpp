// SPDX-License-Identifier: GPL-3.0-or-later
// The number-defaults editor: the form, its checks, F7 to save and leave, and the save.
#include "screens/number_defaults.h"

#include <array>
#include <string>

#include "screens/number_defaults_form.h"
#include "state/settings_file.h"
#include "toolkit/key_hints.h"
#include "toolkit/fields.h"
#include "toolkit/interaction.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

constexpr std::array<const char*, 4> kOperationLabels = {"     ADDITION: ", "     SUBTRACT: ", "     MULTIPLY: ",
                                                         "     DIVISION: "};

struct Title {
  int row;
  const char* text;
};
constexpr std::array<Title, 3> kActivityTitles = {
    {{5, " SHOW ALL PROBLEMS"}, {10, " UNLIMITED PROBLEMS"}, {15, " GO FOR THE PRIZE"}}};

// Beeps and shows a refusal in a message window until a key is pressed, then puts the
// colour and the whole screen back as they were.
void explainRefusal(Context& ctx, int right, const std::array<const char*, 4>& lines) {
  Console& con = ctx.con;
  con.tone(500, 5);
  ColourKeeper colour(con);
  ScreenKeeper screen(con);
  openWindow(ctx, 5, 48, 11, right, ColourSlot::kHelp, FrameStyle::kSingle);
  con.writeText(6, 50, lines[0]);
  con.writeText(7, 50, lines[1]);
  con.writeText(8, 50, lines[2]);
  con.writeText(10, 50, lines[3]);
  con.keyWait(0);
}

// Rows 1-20: the window, the F7 hint on the bar, headings, activity titles and labels.
void drawForm(Context& ctx) {
  Console& con = ctx.con;
  drawEditorHints(ctx);
  openWindow(ctx, 1, 1, 20, 76, ColourSlot::kBox4, FrameStyle::kDouble);
  useColour(ctx, ColourSlot::kAssist2);
  con.writeText(24, 2, "<F7> ");
  useColour(ctx, ColourSlot::kAssist);
  con.writeText(24, 7, "-SAVE CHANGES AND EXIT");
  useColour(ctx, ColourSlot::kBox4);
  con.writeText(2, 2, "                # OF     A-RANGE    B-RANGE   TIME                   ");
  con.writeText(3, 2, "              PROBLEMS   FROM/TO    FROM/TO   MIN.    PRIZE          ");
  con.writeText(4, 2, " " + std::string(69, '~'));
  useColour(ctx, ColourSlot::kBox6);
  for (const Title& title : kActivityTitles) con.writeText(title.row, 2, title.text);
  useColour(ctx, ColourSlot::kBox4);
  for (const Title& title : kActivityTitles)
    for (int i = 0; i < 4; ++i) con.writeText(title.row + 1 + i, 2, kOperationLabels[i]);
}

// The check a field of the table runs, bound to the settings it reads.
Validity checkFor(Context& ctx, const EditorField& field) {
  const std::string& to = field.name;
  const std::string& from = field.fromName;
  switch (field.check) {
    case EditorCheck::kToNotBelowFrom:
      return [&ctx, to, from] { return checkToNotBelowFrom(ctx, ctx.state.number(to), ctx.state.number(from)); };
    case EditorCheck::kNotZero:
      return [&ctx, to] { return checkNotZero(ctx, ctx.state.number(to)); };
    case EditorCheck::kStaysAboveFrom:
      return [&ctx, to, from] { return ctx.state.number(to) >= ctx.state.number(from); };
    case EditorCheck::kNone:
      break;
  }
  return {};
}

// F7 bound to AEXITWIN and the fields in GETLIST for as long as the form runs, however it ends.
class FormSession {
 public:
  explicit FormSession(Context& ctx) : ctx_(ctx) {
    ctx.con.setHotKey(keys::kF7, [&ctx](const HotKeyCall& call) { stuffSaveAndExit(ctx, call); });
  }
  ~FormSession() {
    ctx_.con.clearHotKey(keys::kF7);
    clearFields(ctx_);
  }
  FormSession(const FormSession&) = delete;
  FormSession& operator=(const FormSession&) = delete;

 private:
  Context& ctx_;
};

}  // namespace

bool checkToNotBelowFrom(Context& ctx, double highNum, double lowNum, std::source_location from) {
  ProcGuard proc(ctx.calls, "VD_SMALL", from);
  if (ctx.con.lastKey() == keys::kUp) return true;
  if (lowNum <= highNum) return true;
  explainRefusal(ctx, 72,
                 {"THE \"TO\" NUMBER MUST", " BE LARGER THAN THE ", "   \"FROM\" NUMBER.   ", "   Press any key    "});
  return false;
}

bool checkNotZero(Context& ctx, double zeroNum, std::source_location from) {
  ProcGuard proc(ctx.calls, "VD_NOTZ", from);
  if (ctx.con.lastKey() == keys::kUp) return true;
  if (zeroNum != 0) return true;
  explainRefusal(ctx, 74,
                 {"IN ORDER NOT TO DIVIDE", " BY \"0\", THIS NUMBER  ", "    MUST NOT BE \"0\".  ",
                  "     Press any key    "});
  return false;
}

void editNumberDefaults(Context& ctx, std::source_location from) {
  ProcGuard proc(ctx.calls, "SETPASS", from);
  drawForm(ctx);
  {
    FormSession session(ctx);
    for (const EditorField& field : editorFields())
      addField(ctx, field.row, field.col, bindState(ctx.state, field.name), field.picture, checkFor(ctx, field));
    runFields(ctx, HelpTopic::kSetDefaults);
  }
  if (ctx.con.lastKey() == keys::kEsc) return;
  saveSettings(ctx, kSettingsFileName, kSavedSettingsPattern);
}

}  // namespace qz
