// SPDX-License-Identifier: GPL-3.0-or-later
// Field entry: the edit text under each picture and key, and runs over GETLIST through the scripted console.
#include <gtest/gtest.h>

#include <vector>

#include "support/scripted.h"
#include "toolkit/field_editor.h"
#include "toolkit/fields.h"

namespace qz {
namespace {

using namespace keys;

// ---------------------------------------------------------------- the edit text

struct EditCase {
  const char* name;
  const char* picture;
  const char* start;
  // Applied in order through applyAll: a key the editor handles moves or edits, and any other key
  // is typed.
  std::vector<int> keys;  // editing keys and typed characters
  // Passed to every typed character. It is not toggled by any key in the case.
  bool insert;
  const char* text;
  // The expected 0-based cursor position after all keys.
  int cursor;
};

// Applies keys the way field entry does: editing keys first, everything else typed.
TypeResult applyAll(FieldEditor& editor, const std::vector<int>& keys, bool insert) {
  // Stays kRefused when no character was typed. Keys that applyKey handles never change last.
  TypeResult last = TypeResult::kRefused;
  for (int key : keys)
    if (!editor.applyKey(key)) last = editor.type(key, insert);
  return last;
}

FieldEditor focusedEditor(const char* picture, const char* start) {
  FieldPicture parsed = FieldPicture::parse(picture);
  // A numeric picture sets the width to its digit count ("99" gives 2). Otherwise the start text's
  // length sets it, so "" on "hello" is a 5-wide field.
  FieldEditor editor(parsed, parsed.numeric ? parsed.digits : static_cast<int>(std::string(start).size()));
  editor.focus(start);
  return editor;
}

// Examples: "99" on "12" with 7 clears on the first character to "7 ". Ctrl+T on "ab cd ef"
// removes "ab " and pads with blanks to keep the length 8.
TEST(FieldEditor, PicturesKeysAndWordMoves) {
  const EditCase cases[] = {
      {"text overwrites", "", "hello", {'J'}, false, "Jello", 1},
      {"text inserts, the last character drops", "", "abcde", {'x'}, true, "xabcd", 1},
      {"@A! stores upper case", "@A!", "  ", {'y', 'n'}, false, "YN", 1},
      {"@A! refuses digits and signs", "@A!", " ", {'7', '-', ' '}, false, " ", 0},
      {"@K first character blanks the rest", "@K", "hello", {'J'}, false, "J    ", 1},
      {"@K after a movement overwrites", "@K", "hello", {kRight, 'J'}, false, "hJllo", 2},
      {"@K after a deletion overwrites", "@K", "hello", {kDel, 'J'}, false, "Jllo ", 1},
      {"99: 7 into 12 gives 7", "99", "12", {'7'}, false, "7 ", 1},
      {"99: Right then 7 gives 17", "99", "12", {kRight, '7'}, false, "17", 1},
      {"999 refuses letters and dots", "999", "  5", {'a', '.', '-', '4'}, false, "-4 ", 2},
      {"Left stops at the first position", "", "abc", {kLeft, kLeft, 'x'}, false, "xbc", 1},
      {"Right stops at the last position", "", "abc", {kRight, kRight, kRight, kRight, 'x'}, false, "abx", 2},
      {"End goes after the text", "", "ab   ", {kEnd}, false, "ab   ", 2},
      {"End of a full field is the last position", "", "abcde", {kEnd}, false, "abcde", 4},
      {"End of a blank field is the first", "", "    ", {kRight, kEnd}, false, "    ", 0},
      {"Home", "", "abcde", {kRight, kRight, kHome}, false, "abcde", 0},
      {"Backspace removes left, rest moves left", "", "abcde", {kRight, kRight, kBackspace}, false, "acde ", 1},
      {"Backspace at the first position does nothing", "", "abc", {kBackspace}, false, "abc", 0},
      {"Del removes under the cursor", "", "abcde", {kRight, kDel}, false, "acde ", 1},
      {"Ctrl+Y blanks from the cursor", "", "abcde", {kRight, kRight, kCtrlY}, false, "ab   ", 2},
      {"Ctrl+T removes the word and its blanks", "", "ab cd ef", {kCtrlT}, false, "cd ef   ", 0},
      {"Ctrl+T inside a word removes its rest", "", "abc de", {kRight, kCtrlT}, false, "ade   ", 1},
      {"Ctrl+T on blanks removes the blanks", "", "ab  cd", {kRight, kRight, kCtrlT}, false, "abcd  ", 2},
      {"Ctrl+Backspace removes the word left", "", "ab cd ef", {kEnd, kCtrlLeft, kCtrlBackspace}, false,
       "ab ef   ", 3},
      {"Ctrl+Backspace over blanks and a word", "", "ab cd   ", {kEnd, kRight, kCtrlBackspace}, false,
       "ab      ", 3},
      {"Ctrl+Left to word starts", "", "ab cd ef  ", {kEnd, kCtrlLeft, kCtrlLeft}, false, "ab cd ef  ", 3},
      {"Ctrl+Left stops at the first", "", "ab cd", {kCtrlLeft}, false, "ab cd", 0},
      {"Ctrl+Right to the next word", "", "ab cd ef  ", {kCtrlRight, kCtrlRight}, false, "ab cd ef  ", 6},
      {"Ctrl+Right from the last word to the end", "", "ab cd ef  ", {kCtrlRight, kCtrlRight, kCtrlRight}, false,
       "ab cd ef  ", 8},
      {"typed out: further characters replace the last", "", "abc", {kEnd, 'x', 'y', 'z'}, false, "abz", 2},
  };
  // A fresh editor for every case, so neither the cursor nor the clear mark carries over.
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldEditor editor = focusedEditor(c.picture, c.start);
    applyAll(editor, c.keys, c.insert);
    EXPECT_EQ(editor.text(), c.text);
    EXPECT_EQ(editor.cursor(), c.cursor);
  }
}

// The first '1' clears the field to "1 ". 'x' is refused by the picture. '2' fills the last
// position, giving kTypedOut. '3' is typed out too and replaces it, giving "13".
TEST(FieldEditor, TypedOutOnlyInTheLastPosition) {
  FieldEditor editor = focusedEditor("99", "12");
  EXPECT_EQ(editor.type('1', false), TypeResult::kPlaced);
  EXPECT_EQ(editor.type('x', false), TypeResult::kRefused);
  EXPECT_EQ(editor.type('2', false), TypeResult::kTypedOut);
  EXPECT_EQ(editor.type('3', false), TypeResult::kTypedOut);
  EXPECT_EQ(editor.text(), "13");
}

// The clear mark is armed only for @K and numeric pictures, and a movement or an edit disarms it.
TEST(FieldEditor, ChangedMarkAndClearMark) {
  FieldEditor editor = focusedEditor("@K", "abc");
  EXPECT_FALSE(editor.changed());
  EXPECT_TRUE(editor.clearArmed());
  editor.applyKey(kRight);
  EXPECT_FALSE(editor.changed()) << "a movement changes nothing";
  EXPECT_FALSE(editor.clearArmed());
  editor.applyKey(kDel);
  EXPECT_TRUE(editor.changed());
  editor.load("xyz");
  EXPECT_FALSE(editor.changed()) << "a text taken from the variable is not a change";
  // The cursor is still 1 from the Right, since Del did not move it.
  EXPECT_EQ(editor.cursor(), 1) << "loading keeps the cursor";
  EXPECT_FALSE(focusedEditor("@A!", "Y").clearArmed());
  EXPECT_FALSE(focusedEditor("", "Y").clearArmed());
  EXPECT_TRUE(focusedEditor("999", "  1").clearArmed());
}

TEST(FieldEditor, EmptyFieldAcceptsNothing) {
  FieldEditor editor = focusedEditor("", "");
  EXPECT_EQ(editor.type('a', false), TypeResult::kRefused);
  // On a zero-width field every editing key reports handled, so none of them falls through to
  // typing.
  for (int key : {kLeft, kRight, kEnd, kBackspace, kDel, kCtrlT, kCtrlY, kCtrlBackspace, kCtrlLeft, kCtrlRight})
    EXPECT_TRUE(editor.applyKey(key));
  EXPECT_EQ(editor.text(), "");
  EXPECT_EQ(editor.cursor(), 0);
}

// ---------------------------------------------------------------- field entry

constexpr std::uint8_t kEnhanced = 0x1F;    // W+/B
// These match the second and fifth colours of the string set in SetUp.
constexpr std::uint8_t kUnselected = 0x3E;  // GR+/BG

class FieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Edited fields show W+/B and the others GR+/BG. The cursor starts hidden so the tests can see
    // it shown during entry and hidden again after.
    rig.con.setColour("W/N,W+/B,N,N,GR+/BG");
    rig.con.setCursor(false);
  }
  // The GETLIST is cleared after every run, so a loop in one test can add fresh fields for each
  // case on the same rig.
  void run() {
    runFields(rig.ctx);
    clearFields(rig.ctx);
  }
  // A callback step that records where the cursor waits, then delivers the key.
  test::ScriptedTerminal::Step watch(int key) {
    // The step captures this. It stays valid because the fixture outlives every run of the
    // scripted terminal.
    return [this, key] {
      waits.push_back({rig.con.row(), rig.con.col()});
      return key;
    };
  }
  // Reads the fixture's answer, which the field writes through bindText before the condition runs.
  bool yesOrNo() const { return answer == "Y" || answer == "N"; }

  test::TestRig rig;
  std::string answer = " ";
  std::vector<std::pair<int, int>> waits;
};

TEST_F(FieldsTest, OneLetterQuestionWithConfirmOff) {
  struct Case {
    const char* keys;
    const char* answer;
    int conditionRuns;
  };
  // "7y": the @A! picture refuses '7', so one condition run. "xn": 'x' is stored as "X" and
  // refused by the condition, then 'n' gives "N" on the second run.
  for (Case c : {Case{"y", "Y", 1}, Case{"7y", "Y", 1}, Case{"xn", "N", 2}}) {
    SCOPED_TRACE(c.keys);
    answer = " ";
    int runs = 0;
    // Fields from the previous case are gone because run() clears them, so each case has just this
    // one field.
    addField(rig.ctx, 10, 40, bindText("ANSWER", answer), "@A!", [&] {
      ++runs;
      return yesOrNo();
    });
    rig.terminal.keys(c.keys);
    run();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(runs, c.conditionRuns);
    EXPECT_TRUE(rig.terminal.finished());
  }
}

// The typed-out 'x' is stored as "X" before the condition refuses it. The variable keeps "X" while
// the cursor waits again at 10,40.
TEST_F(FieldsTest, RefusedLetterStaysInTheFieldWithTheStoredValue) {
  addField(rig.ctx, 10, 40, bindText("ANSWER", answer), "@A!", [&] { return yesOrNo(); });
  rig.terminal.key('x');
  std::string storedWhileWaiting;
  rig.terminal.then([&] {
    storedWhileWaiting = answer;
    waits.push_back({rig.con.row(), rig.con.col()});
    return int{'N'};
  });
  run();
  EXPECT_EQ(storedWhileWaiting, "X");
  EXPECT_EQ(waits, (std::vector<std::pair<int, int>>{{10, 40}}));
  EXPECT_EQ(answer, "N");
}

// The condition sees Enter as the last key, with the cursor at column 41, just past the
// one-character field. After entry, the cursor goes to row 23, column 0.
TEST_F(FieldsTest, EnterOnUnchangedFieldRunsConditionAfterTheFieldWithEnterAsLastKey) {
  answer = "Q";
  int lastKey = 0;
  std::pair<int, int> position;
  addField(rig.ctx, 10, 40, bindText("ANSWER", answer), "@A!", [&] {
    lastKey = rig.con.lastKey();
    position = {rig.con.row(), rig.con.col()};
    return true;
  });
  rig.terminal.key(kEnter);
  run();
  EXPECT_EQ(lastKey, kEnter);
  EXPECT_EQ(position, std::make_pair(10, 41));
  EXPECT_EQ(answer, "Q");
  EXPECT_EQ(rig.con.row(), 23);
  EXPECT_EQ(rig.con.col(), 0);
}

TEST_F(FieldsTest, NumericFieldClearsOnFirstCharacter) {
  struct Case {
    std::vector<int> keys;
    double value;
    const char* shown;
  };
  // On "12", a first '7' clears the field, so 7 shows right-aligned as " 7". Right first gives 17.
  // '-' then '3' fills the field and ends entry as typed out. A lone '+' stores 0.
  for (const Case& c : {Case{{'7', kEnter}, 7, " 7"}, Case{{kRight, '7'}, 17, "17"}, Case{{kEnter}, 12, "12"},
                        Case{{'-', '3'}, -3, "-3"}, Case{{'+', kEnter}, 0, " 0"}}) {
    double value = 12;
    addField(rig.ctx, 3, 5, test::bindNumber("TPROB", value), "99");
    EXPECT_EQ(test::rowText(rig.con, 3, 5, 6), "12");
    for (int key : c.keys) rig.terminal.key(key);
    run();
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(test::rowText(rig.con, 3, 5, 6), c.shown);
    // After the run, the field is redrawn in the unselected colour.
    EXPECT_EQ(rig.con.cell(3, 5).attr, kUnselected);
  }
}

// 123 cannot fit in "99", so it shows as "**". Enter on the unchanged field keeps 123 instead of
// reading the asterisks back.
TEST_F(FieldsTest, NumberTooWideShowsAsteriskAndIsKeptWhenUnchanged) {
  double value = 123;
  addField(rig.ctx, 3, 5, test::bindNumber("TPROB", value), "99");
  EXPECT_EQ(test::rowText(rig.con, 3, 5, 6), "**");
  rig.terminal.key(kEnter);
  run();
  EXPECT_EQ(value, 123);
}

// '5' clears to "5 " and Enter stores 5, which the condition refuses. The field reloads as " 5"
// and the clear is armed again, so '3' gives 3 and not 35.
TEST_F(FieldsTest, RefusedConditionReloadsAndArmsTheClearAgain) {
  double value = 12;
  addField(rig.ctx, 3, 5, test::bindNumber("TPROB", value), "99", [&] { return value != 5; });
  rig.terminal.keys("5").key(kEnter).then(watch('3')).key(kEnter);
  run();
  EXPECT_EQ(waits, (std::vector<std::pair<int, int>>{{3, 5}})) << "the cursor returns to the first position";
  EXPECT_EQ(value, 3) << "typing blanks the field again after the refusal";
}

// "AB" overwrites the first field, and Down stores "ABcd". "QQ" in the second field is discarded
// by Esc: both the variable and the screen go back to "wxyz", and the condition never runs.
TEST_F(FieldsTest, EscRestoresTheStartingValueAndEndsAtOnce) {
  std::string first = "abcd", second = "wxyz";
  int conditionRuns = 0;
  addField(rig.ctx, 5, 10, bindText("FIRST", first));
  addField(rig.ctx, 6, 10, bindText("SECOND", second), "", [&] { return ++conditionRuns > 0; });
  rig.terminal.keys("AB").key(kDown).keys("QQ").key(kEsc);
  run();
  EXPECT_EQ(first, "ABcd") << "a field left earlier keeps its value";
  EXPECT_EQ(second, "wxyz");
  EXPECT_EQ(conditionRuns, 0);
  EXPECT_EQ(test::rowText(rig.con, 6, 10, 13), "wxyz");
  EXPECT_EQ(rig.con.lastKey(), kEsc);
  EXPECT_EQ(rig.con.row(), 23);
}

TEST_F(FieldsTest, MovingBetweenFields) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // the last key ends field entry
    std::vector<int> rows;  // the field waiting for each key
  };
  // Trace of the second case: Up and Shift+Tab stay on 5, Enter goes to 6, Up back to 5, then two
  // Enters reach 7, and the last Enter ends entry.
  const Case cases[] = {
      {"Down on the last stays, Enter on the last ends", {kDown, kTab, kDown, kEnter}, {5, 6, 7, 7}},
      {"Up on the first stays", {kUp, kShiftTab, kEnter, kUp, kEnter, kEnter, kEnter}, {5, 5, 5, 6, 5, 6, 7}},
      {"Ctrl+Home goes to the first", {kDown, kDown, kCtrlHome, kPgDn}, {5, 6, 7, 5}},
      {"PgUp ends", {kDown, kPgUp}, {5, 6}},
      {"Ctrl+W ends", {kCtrlW}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string a = "a", b = "b", d = "d";
    addField(rig.ctx, 5, 10, bindText("A", a));
    addField(rig.ctx, 6, 10, bindText("B", b));
    addField(rig.ctx, 7, 10, bindText("D", d));
    waits.clear();
    // Every key goes through watch, so waits gets one position per key read.
    for (int key : c.keys) rig.terminal.then(watch(key));
    run();
    std::vector<int> rows;
    for (auto [row, col] : waits) rows.push_back(row);
    EXPECT_EQ(rows, c.rows);
    EXPECT_TRUE(rig.terminal.finished());
  }
}

// While waiting after Right, the edited field's cells are enhanced, the other field is unselected,
// and the cursor is shown at 5,11. After entry, every field is unselected and the cursor is hidden
// as SetUp left it.
TEST_F(FieldsTest, EditedFieldEnhancedOthersUnselectedCursorShownThenRestored) {
  std::string a = "aaa", b = "bbb";
  addField(rig.ctx, 5, 10, bindText("A", a));
  addField(rig.ctx, 6, 10, bindText("B", b));
  EXPECT_EQ(rig.con.cell(5, 10).attr, kUnselected);
  std::vector<std::uint8_t> attrs;
  bool cursorShown = false;
  rig.terminal.key(kRight).then([&] {
    attrs = {rig.con.cell(5, 10).attr, rig.con.cell(5, 12).attr, rig.con.cell(6, 10).attr};
    cursorShown = rig.con.cursorShown();
    waits.push_back({rig.con.row(), rig.con.col()});
    return kDown;
  });
  rig.terminal.key(kEnter);
  run();
  EXPECT_EQ(attrs, (std::vector<std::uint8_t>{kEnhanced, kEnhanced, kUnselected}));
  EXPECT_TRUE(cursorShown);
  EXPECT_EQ(waits, (std::vector<std::pair<int, int>>{{5, 11}}));
  EXPECT_FALSE(rig.con.cursorShown());
  EXPECT_EQ(rig.con.cell(5, 10).attr, kUnselected);
  EXPECT_EQ(rig.con.cell(6, 10).attr, kUnselected);
}

// On "abc", 'w' clears to "w  ", then "xy" fills the field. With confirm on, the cursor stays at
// column 12, so 'z' replaces the last character, and entry waits for Enter.
TEST_F(FieldsTest, ConfirmOnKeepsTheCursorOnTheLastPosition) {
  rig.con.modes().confirm = true;
  std::string name = "abc";
  addField(rig.ctx, 5, 10, bindText("NAME", name), "@K");
  rig.terminal.keys("wxyz").then(watch(kEnter));
  run();
  EXPECT_EQ(name, "wxz");
  EXPECT_EQ(waits, (std::vector<std::pair<int, int>>{{5, 12}}));
}

// With confirm off, filling "A" with "xy" leaves it like Enter, and filling "B" with "uv" ends
// entry. So the last key is 'v' and no Enter is read.
TEST_F(FieldsTest, ConfirmOffLeavesAsEnterWhenTypedOut) {
  std::string a = "ab", b = "cd";
  addField(rig.ctx, 5, 10, bindText("A", a));
  addField(rig.ctx, 6, 10, bindText("B", b));
  rig.terminal.keys("xyuv");
  run();
  EXPECT_EQ(a, "xy");
  EXPECT_EQ(b, "uv");
  EXPECT_EQ(rig.con.lastKey(), 'v');
}

// Ins turns insert mode on, so 'x' pushes "abc " right and the trailing blank drops off. The mode
// stays in con.modes() for the second run, where 'y' gives "yxab".
TEST_F(FieldsTest, InsertModePersistsAcrossRuns) {
  std::string word = "abc ";
  addField(rig.ctx, 5, 10, bindText("WORD", word));
  rig.terminal.key(kIns).key('x').key(kEnter);
  run();
  EXPECT_EQ(word, "xabc");
  EXPECT_TRUE(rig.con.modes().insert);
  addField(rig.ctx, 5, 10, bindText("WORD", word));
  rig.terminal.key('y').key(kEnter);
  run();
  EXPECT_EQ(word, "yxab");
}

TEST_F(FieldsTest, DeletionKeysAndCtrlUInsideTheRun) {
  struct Case {
    std::vector<int> keys;
    const char* value;
  };
  // 'Z' overwrites 'o', and Ctrl+U restores "one two three " but keeps the cursor at 1. Right
  // moves it to 2, where 'Q' replaces 'e'.
  for (const Case& c : {Case{{kCtrlT, kEnter}, "two three     "}, Case{{kCtrlRight, kCtrlY, kEnter}, "one           "},
                        Case{{kEnd, kCtrlBackspace, kEnter}, "one two       "},
                        Case{{'Z', kCtrlU, kRight, 'Q', kEnter}, "onQ two three "}}) {
    std::string text = "one two three ";
    addField(rig.ctx, 5, 10, bindText("TEXT", text));
    for (int key : c.keys) rig.terminal.key(key);
    run();
    EXPECT_EQ(text, c.value);
  }
}

// The first F1 sees the edited "Xne". After Ctrl+U the second F1 sees "one", so Ctrl+U writes the
// start value back into the variable, and Esc leaves it there.
TEST_F(FieldsTest, CtrlUGivesTheVariableBackItsStartingValue) {
  std::string text = "one";
  std::string seenByHotKey;
  rig.con.setHotKey(kF1, [&](const HotKeyCall&) { seenByHotKey = text; });
  addField(rig.ctx, 5, 10, bindText("TEXT", text));
  rig.terminal.keys("X").key(kF1).key(kCtrlU).key(kF1).key(kEsc);
  run();
  EXPECT_EQ(seenByHotKey, "one");
  EXPECT_EQ(text, "one");
}

// The edit "zzbb" is stored before the action runs. The action's "HELP" is reloaded into the field
// with the cursor still at 6,12, where 'Q' makes "HEQP". The call carries runFields' topic and the
// field name in upper case.
TEST_F(FieldsTest, HotKeyStoresTheEditFirstThenShowsWhatTheActionStored) {
  std::string first = "aaaa", second = "bbbb";
  std::vector<HotKeyCall> calls;
  std::string seen;
  rig.con.setHotKey(kF1, [&](const HotKeyCall& call) {
    calls.push_back(call);
    seen = second;
    second = "HELP";
  });
  addField(rig.ctx, 5, 10, bindText("first", first));
  addField(rig.ctx, 6, 10, bindText("Second", second));
  rig.terminal.key(kDown).keys("zz").key(kF1).then([&] {
    waits.push_back({rig.con.row(), rig.con.col()});
    return int{'Q'};
  });
  rig.terminal.key(kEnter);
  runFields(rig.ctx, HelpTopic::kSetDefaults);
  EXPECT_EQ(seen, "zzbb");
  EXPECT_EQ(second, "HEQP") << "the field shows the stored value and the cursor stays";
  EXPECT_EQ(waits, (std::vector<std::pair<int, int>>{{6, 12}}));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].topic, HelpTopic::kSetDefaults);
  EXPECT_EQ(calls[0].variable, "SECOND");
}

// '8' clears the numeric field. F7's action queues Ctrl+W, which stores 8, runs the condition with
// Ctrl+W as the last key and ends entry before the second field is ever visited.
TEST_F(FieldsTest, CtrlWStuffedByHotKeyStoresChecksAndEnds) {
  double minutes = 5;
  std::string prize = "Toy";
  int lastKeyInCondition = 0;
  rig.con.setHotKey(kF7, [&](const HotKeyCall&) { rig.con.stuffKeys("\x17"); });
  addField(rig.ctx, 5, 10, test::bindNumber("TMIN", minutes), "99", [&] {
    lastKeyInCondition = rig.con.lastKey();
    return true;
  });
  addField(rig.ctx, 6, 10, bindText("TPRIZ", prize));
  rig.terminal.key('8').key(kF7);
  run();
  EXPECT_EQ(minutes, 8);
  EXPECT_EQ(lastKeyInCondition, kCtrlW);
  EXPECT_EQ(rig.con.lastKey(), kCtrlW);
  EXPECT_TRUE(rig.terminal.finished());
}

// The action adds to and runs on the same ctx. "IN" fills the inner two-character field and ends
// its entry. Back in the outer field, 'O' overwrites the first position, giving "Out".
TEST_F(FieldsTest, HotKeyActionMayRunFieldEntryOfItsOwn) {
  std::string outer = "out", inner = "in";
  rig.con.setHotKey(kF1, [&](const HotKeyCall&) {
    addField(rig.ctx, 20, 0, bindText("INNER", inner));
    runFields(rig.ctx);
    clearFields(rig.ctx);
  });
  addField(rig.ctx, 5, 10, bindText("OUTER", outer));
  rig.terminal.key(kF1).keys("IN").keys("O").key(kEnter);
  run();
  EXPECT_EQ(inner, "IN");
  EXPECT_EQ(outer, "Out");
  EXPECT_TRUE(rig.pending.getList.empty());
}

// The script is empty, so no key is read. The call only moves the cursor to row 23, column 0.
TEST_F(FieldsTest, EmptyGetListOnlyMovesToRow23) {
  rig.con.moveTo(4, 4);
  runFields(rig.ctx);
  EXPECT_EQ(rig.con.row(), 23);
  EXPECT_EQ(rig.con.col(), 0);
}

// addField draws at once. 7 through "999" is right-aligned as "  7". Text shows as it is. A number
// without a picture fills 10 columns. Column 3 keeps the default 0x07, which shows the numeric
// field is exactly 3 wide. The three fields wait in pending.getList until run.
TEST_F(FieldsTest, AddFieldShowsTheValueThroughThePictureInUnselected) {
  double small = 7;
  std::string name = "Ann ";
  double plain = 42;
  addField(rig.ctx, 2, 0, test::bindNumber("SMALL", small), "999");
  addField(rig.ctx, 3, 0, bindText("NAME", name));
  addField(rig.ctx, 4, 0, test::bindNumber("PLAIN", plain));
  EXPECT_EQ(test::rowText(rig.con, 2, 0, 3), "  7 ");
  EXPECT_EQ(test::rowText(rig.con, 3, 0, 4), "Ann  ");
  EXPECT_EQ(test::rowText(rig.con, 4, 0, 9), "        42");
  for (int col : {0, 2}) EXPECT_EQ(rig.con.cell(2, col).attr, kUnselected);
  EXPECT_EQ(rig.con.cell(2, 3).attr, 0x07);
  EXPECT_EQ(rig.pending.getList.size(), 3u);
}

}  // namespace
}  // namespace qz
