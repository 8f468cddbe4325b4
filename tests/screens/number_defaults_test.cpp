// SPDX-License-Identifier: GPL-3.0-or-later
// The number-defaults editor: the form, its 60 fields, the checks, F7, Esc and the save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/number_text.h"
#include "screens/number_defaults.h"
#include "state/settings_file.h"
#include "support/editor_rig.h"

namespace qz::test {
namespace {

using namespace qz::keys;

// One field of the form: its screen position, the setting bound to it and its picture, where "99"
// and "999" are two- and three-digit numbers and "@K" is a prize text.
struct FormField {
  int row, col;
  const char* setting;
  const char* picture;
};

// The form in entry order, as the supervisor sees it.
const std::vector<FormField> kForm = {
    {6, 27, "SV_CADDFRO", "99"}, {6, 32, "SV_CADDTO", "99"}, {6, 38, "SV_DADDFRO", "99"}, {6, 43, "SV_DADDTO", "99"},
    {7, 27, "SV_CSUBFRO", "99"}, {7, 32, "SV_CSUBTO", "99"}, {7, 38, "SV_DSUBFRO", "99"}, {7, 43, "SV_DSUBTO", "99"},
    {8, 27, "SV_CMULFRO", "99"}, {8, 32, "SV_CMULTO", "99"}, {8, 38, "SV_DMULFRO", "99"}, {8, 43, "SV_DMULTO", "99"},
    {9, 27, "SV_CDIVFRO", "99"}, {9, 32, "SV_CDIVTO", "99"}, {9, 38, "SV_DDIVFRO", "99"}, {9, 43, "SV_DDIVTO", "99"},
    {11, 27, "SV_EADDFRO", "99"}, {11, 32, "SV_EADDTO", "99"}, {11, 38, "SV_FADDFRO", "99"}, {11, 43, "SV_FADDTO", "99"},
    {12, 27, "SV_ESUBFRO", "99"}, {12, 32, "SV_ESUBTO", "99"}, {12, 38, "SV_FSUBFRO", "99"}, {12, 43, "SV_FSUBTO", "99"},
    {13, 27, "SV_EMULFRO", "99"}, {13, 32, "SV_EMULTO", "99"}, {13, 38, "SV_FMULFRO", "99"}, {13, 43, "SV_FMULTO", "99"},
    {14, 27, "SV_EDIVFRO", "99"}, {14, 32, "SV_EDIVTO", "99"}, {14, 38, "SV_FDIVFRO", "99"}, {14, 43, "SV_FDIVTO", "99"},
    {16, 19, "SV_ADDPROB", "999"}, {16, 27, "SV_AADDFRO", "99"}, {16, 32, "SV_AADDTO", "99"}, {16, 38, "SV_BADDFRO", "99"},
    {16, 43, "SV_BADDTO", "99"}, {16, 49, "SV_ADDMIN", "99"}, {16, 55, "SV_ADDPRIZ", "@K"}, {17, 19, "SV_SUBPROB", "999"},
    {17, 27, "SV_ASUBFRO", "99"}, {17, 32, "SV_ASUBTO", "99"}, {17, 38, "SV_BSUBFRO", "99"}, {17, 43, "SV_BSUBTO", "99"},
    {17, 49, "SV_SUBMIN", "99"}, {17, 55, "SV_SUBPRIZ", "@K"}, {18, 19, "SV_MULPROB", "999"}, {18, 27, "SV_AMULFRO", "99"},
    {18, 32, "SV_AMULTO", "99"}, {18, 38, "SV_BMULFRO", "99"}, {18, 43, "SV_BMULTO", "99"}, {18, 49, "SV_MULMIN", "99"},
    {18, 55, "SV_MULPRIZ", "@K"}, {19, 19, "SV_DIVPROB", "999"}, {19, 27, "SV_ADIVFRO", "99"}, {19, 32, "SV_ADIVTO", "99"},
    {19, 38, "SV_BDIVFRO", "99"}, {19, 43, "SV_BDIVTO", "99"}, {19, 49, "SV_DIVMIN", "99"}, {19, 55, "SV_DIVPRIZ", "@K"}
};

// Position of a setting in kForm, used to count Tabs; a name not in the form throws, so a mistyped
// name fails the test.
int indexOf(const std::string& setting) {
  for (std::size_t i = 0; i < kForm.size(); ++i)
    if (setting == kForm[i].setting) return static_cast<int>(i);
  throw std::logic_error("no such field: " + setting);
}

// An editor rig whose F1 records the field it was pressed in.
struct NumberDefaultsRig : EditorRig {
  // Names of the variables F1 was pressed in, in order, so tests use F1 to learn which field has
  // the focus.
  std::vector<std::string> visited;
  NumberDefaultsRig() {
    con.setHotKey(kF1, [this](const HotKeyCall& call) { visited.push_back(call.variable); });
  }
  // Tabs from the first field to the named one.
  void tabTo(const std::string& setting) {
    // One Tab per field before the named one; for example, tabTo("SV_DADDFRO") queues two Tabs.
    for (int i = 0; i < indexOf(setting); ++i) terminal.key(kTab);
  }
  // The settings as the file on disk holds them.
  ProgramState savedSettings() {
    TestRig other;
    loadSettings(other.ctx, kSettingsFileName);
    return other.state;
  }
};

constexpr std::uint8_t kFieldAttr = 0x4F;  // W+/R, the fields of C_4BOX

// Values are chosen so every check passes; F1 then Tab in each field records the entry order, and
// Esc ends without saving.
TEST(NumberDefaults, FieldsComeInEntryOrderAtTheirColumnsShowingTheirValues) {
  NumberDefaultsRig rig;
  // Every value one more than the one before it, so that every check passes.
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    const std::string picture = kForm[i].picture;
    // Prize text is padded and cut to 20, so index 38 gives "PRIZE 38" plus twelve blanks;
    // three-digit fields get 100 + i, so SV_ADDPROB at index 32 holds 132.
    if (picture == "@K")
      rig.state.setText(kForm[i].setting, ("PRIZE " + std::to_string(i) + std::string(20, ' ')).substr(0, 20));
    else
      rig.state.setNumber(kForm[i].setting, picture == "999" ? 100 + i : i);
  }
  // One F1 and one Tab for each of the 60 fields, then Esc.
  for (std::size_t i = 0; i < kForm.size(); ++i) rig.terminal.key(kF1).key(kTab);
  rig.terminal.key(kEsc);
  editNumberDefaults(rig.ctx);

  std::vector<std::string> expected;
  for (const FormField& field : kForm) expected.push_back(field.setting);
  EXPECT_EQ(rig.visited, expected);
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    const FormField& f = kForm[i];
    const std::string picture = f.picture;
    // Numbers are expected as numberToText gives them at width 3 or 2 with no decimals, so 5 in a
    // "99" field shows as " 5".
    const std::string shown = picture == "@K" ? rig.state.text(f.setting)
                                              : numberToText(rig.state.number(f.setting), picture == "999" ? 3 : 2, 0);
    const int last = f.col + static_cast<int>(shown.size()) - 1;
    EXPECT_EQ(rowText(rig.con, f.row, f.col, last), shown) << f.setting;
    // Both the first and last cell of each field must carry the field colour.
    EXPECT_EQ(rig.con.cell(f.row, f.col).attr, kFieldAttr) << f.setting;
    EXPECT_EQ(rig.con.cell(f.row, last).attr, kFieldAttr) << f.setting;
  }
  EXPECT_FALSE(fileBytes(kSettingsFileName)) << "Esc must not write the settings file";
}

TEST(NumberDefaults, FormShowsHeadingsTitlesLabelsAndTheF7Hint) {
  NumberDefaultsRig rig;
  rig.terminal.key(kEsc);
  editNumberDefaults(rig.ctx);
  const Console& con = rig.con;
  EXPECT_EQ(rowText(con, 2, 2, 70), "                # OF     A-RANGE    B-RANGE   TIME                   ");
  EXPECT_EQ(rowText(con, 3, 2, 70), "              PROBLEMS   FROM/TO    FROM/TO   MIN.    PRIZE          ");
  EXPECT_EQ(rowText(con, 4, 2, 71), " " + std::string(69, '~'));
  // rowText returns UTF-8, so the box corners are compared as Unicode characters.
  EXPECT_EQ(rowText(con, 1, 1, 1), "\u2554");
  EXPECT_EQ(rowText(con, 20, 76, 76), "\u255D");
  const std::vector<std::pair<int, std::string>> titles = {
      {5, " SHOW ALL PROBLEMS"}, {10, " UNLIMITED PROBLEMS"}, {15, " GO FOR THE PRIZE"}};
  for (const auto& [row, title] : titles) {
    EXPECT_EQ(rowText(con, row, 2, 1 + static_cast<int>(title.size())), title);
    EXPECT_EQ(con.cell(row, 3).attr, 0x3E) << "titles are in C_6BOX (GR+/BG)";
    const std::vector<std::string> labels = {"     ADDITION: ", "     SUBTRACT: ", "     MULTIPLY: ", "     DIVISION: "};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(rowText(con, row + 1 + i, 2, 16), labels[i]);
      EXPECT_EQ(con.cell(row + 1 + i, 7).attr, 0x3F) << "labels are in C_4BOX (W+/BG)";
    }
  }
  EXPECT_EQ(rowText(con, 23, 5, 24), "-PREVIOUS/NEXT Field");
  EXPECT_EQ(rowText(con, 24, 2, 28), "<F7> -SAVE CHANGES AND EXIT");
  // The F7 hint and its description use two different colours.
  EXPECT_EQ(con.cell(24, 2).attr, 0x7E) << "<F7> in C_ASSIST2 (GR+/W)";
  EXPECT_EQ(con.cell(24, 8).attr, 0x71) << "the description in C_ASSIST (B/W)";
}

// A check run as if its field had just been left with `lastKey`.
struct CheckCase {
  const char* what;
  bool small;  // VD_SMALL(value, from), else VD_NOTZ(value)
  // The key that left the field, which the checks read as the console's last key.
  int lastKey;
  double value, from;
  bool accepts;
};

TEST(NumberDefaults, ChecksAcceptOrRefuseWithATone) {
  // TO below FROM is refused when the field is left with Enter or Tab but let through with Up; a
  // zero divisor is refused with Enter or Ctrl+W and let through with Up; equal bounds pass.
  const std::vector<CheckCase> cases = {
      {"equal bounds", true, kEnter, 5, 5, true},
      {"TO above FROM", true, kCtrlW, 12, 0, true},
      {"TO below FROM", true, kEnter, 4, 7, false},
      {"TO below FROM left with Tab", true, kTab, 0, 1, false},
      {"TO below FROM left with Up", true, kUp, 4, 7, true},
      {"divisor 0", false, kEnter, 0, 0, false},
      {"divisor 0 left with F7's Ctrl+W", false, kCtrlW, 0, 0, false},
      {"divisor 3", false, kEnter, 3, 0, true},
      {"divisor 0 left with Up", false, kUp, 0, 0, true},
  };
  for (const CheckCase& c : cases) {
    NumberDefaultsRig rig;
    // The key is stuffed and then taken by keyWait(0), so the check sees it as the key that left
    // the field.
    rig.con.stuffKeys(std::string(1, static_cast<char>(c.lastKey)));
    rig.con.keyWait(0);
    // A refusal shows a message that waits for a key.
    if (!c.accepts) rig.terminal.key(' ');  // the key that closes the message
    bool accepted = c.small ? checkToNotBelowFrom(rig.ctx, c.value, c.from) : checkNotZero(rig.ctx, c.value);
    EXPECT_EQ(accepted, c.accepts) << c.what;
    ASSERT_EQ(rig.speaker.tones.size(), c.accepts ? 0u : 1u) << c.what;
    if (!c.accepts) {
      EXPECT_EQ(rig.speaker.tones[0].hertz, 500) << c.what;
      // The refusal tone is 500 Hz for about five ticks, give or take one.
      EXPECT_NEAR(rig.speaker.tones[0].seconds, 5 * kTickSeconds, kTickSeconds) << c.what;
    }
    EXPECT_TRUE(rig.terminal.finished()) << c.what;
  }
}

// What a refusal shows, and that the screen and colour come back exactly.
struct MessageCase {
  bool small;
  // Column of the window's right frame, which is further right for the longer divisor message.
  int right;
  // Row 9 is skipped, so the last line is on row 10.
  std::vector<std::string> lines;  // rows 6, 7, 8 and 10 at column 50
};

TEST(NumberDefaults, RefusalMessageShowsInAWindowAndPutsScreenAndColourBack) {
  const std::vector<MessageCase> cases = {
      {true, 72, {"THE \"TO\" NUMBER MUST", " BE LARGER THAN THE ", "   \"FROM\" NUMBER.   ", "   Press any key    "}},
      {false, 74, {"IN ORDER NOT TO DIVIDE", " BY \"0\", THIS NUMBER  ", "    MUST NOT BE \"0\".  ",
                   "     Press any key    "}},
  };
  for (const MessageCase& c : cases) {
    NumberDefaultsRig rig;
    // Text where the window will open, plus the field colour, so the restoring of both can be
    // checked.
    rig.con.writeText(7, 55, "UNDERNEATH");
    rig.con.setColour(rig.state.text("C_4BOX"));
    const CellGrid before = rig.con.grid();
    const std::string colourBefore = rig.con.colour();
    std::string shown;
    rig.terminal.then([&] {
      shown = screenText(rig.con);
      EXPECT_EQ(rowText(rig.con, 5, 48, 48), "\u250C");
      EXPECT_EQ(rowText(rig.con, 11, c.right, c.right), "\u2518");
      EXPECT_EQ(rig.con.cell(6, 50).attr, 0x5E) << "the message is in C_HELP (GR+/RB)";
      const int rows[] = {6, 7, 8, 10};
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rowText(rig.con, rows[i], 50, 49 + static_cast<int>(c.lines[i].size())), c.lines[i]);
      return ' ';
    });
    // Inputs chosen to fail: TO 1 below FROM 2, and a divisor of 0.
    EXPECT_FALSE(c.small ? checkToNotBelowFrom(rig.ctx, 1, 2) : checkNotZero(rig.ctx, 0));
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(rig.con.grid() == before) << screenDump(rig.con);
    EXPECT_EQ(rig.con.colour(), colourBefore);
  }
}

// FROM is 7; Tab to TO, type 4 and Enter is refused. After the message, F1 shows the focus still
// in SV_CADDTO, Up then moves back to SV_CADDFRO with no second refusal, and the 4 stays.
TEST(NumberDefaults, RefusedToFieldStaysOpenUntilUpLeavesItWithTheValueKept) {
  NumberDefaultsRig rig;
  rig.state.setNumber("SV_CADDFRO", 7);
  rig.terminal.key(kTab).key('4').key(kEnter);
  rig.terminal.then([&] {
    EXPECT_EQ(rowText(rig.con, 6, 50, 69), "THE \"TO\" NUMBER MUST");
    EXPECT_EQ(rig.state.number("SV_CADDTO"), 4) << "the refused value is already in the setting";
    return ' ';
  });
  rig.terminal.key(kF1).key(kUp).key(kF1).key(kEsc);
  editNumberDefaults(rig.ctx);
  EXPECT_EQ(rig.visited, (std::vector<std::string>{"SV_CADDTO", "SV_CADDFRO"}));
  EXPECT_EQ(rig.state.number("SV_CADDTO"), 4);
  // Only the one refusal sounded a tone.
  EXPECT_EQ(rig.speaker.tones.size(), 1u);
}

// With FROM at 5, a 3 here gets no message and no tone, yet Enter, Up and Tab all leave the focus
// in SV_DDIVTO, as the first three F1 records show; typing 7 and Enter then moves on to
// SV_EADDFRO.
TEST(NumberDefaults, HighestShowAllDivisorIsHeldSilentlyEvenAgainstUp) {
  NumberDefaultsRig rig;
  rig.state.setNumber("SV_DDIVFRO", 5);
  rig.tabTo("SV_DDIVTO");
  rig.terminal.key('3').key(kEnter).key(kF1).key(kUp).key(kF1).key(kTab).key(kF1);
  rig.terminal.keys("7").key(kEnter).key(kF1).key(kEsc);
  editNumberDefaults(rig.ctx);
  EXPECT_EQ(rig.visited, (std::vector<std::string>{"SV_DDIVTO", "SV_DDIVTO", "SV_DDIVTO", "SV_EADDFRO"}));
  EXPECT_TRUE(rig.speaker.tones.empty());
  EXPECT_EQ(rig.state.number("SV_DDIVTO"), 7);
  EXPECT_EQ(rig.state.number("SV_DDIVFRO"), 5);
}

TEST(NumberDefaults, OnlyTheDivisorsRefuseZero) {
  NumberDefaultsRig rig;
  // 0 is accepted in SV_CDIVFRO, so Enter moves on to SV_CDIVTO, where F1 records the focus.
  rig.tabTo("SV_CDIVFRO");
  rig.terminal.key('0').key(kEnter).key(kF1);
  // From SV_CDIVTO (index 13) to SV_BDIVFRO (index 56) is 43 Tabs.
  for (int i = indexOf("SV_CDIVTO"); i < indexOf("SV_BDIVFRO"); ++i) rig.terminal.key(kTab);
  rig.terminal.key('0').key(kEnter);
  rig.terminal.then([&] {
    EXPECT_EQ(rowText(rig.con, 6, 50, 71), "IN ORDER NOT TO DIVIDE");
    return ' ';
  });
  rig.terminal.key(kF1).key(kEsc);
  editNumberDefaults(rig.ctx);
  EXPECT_EQ(rig.visited, (std::vector<std::string>{"SV_CDIVTO", "SV_BDIVFRO"}));
  EXPECT_EQ(rig.state.number("SV_CDIVFRO"), 0);
  EXPECT_EQ(rig.state.number("SV_BDIVFRO"), 1) << "Esc gives the field back its value";
  EXPECT_EQ(rig.speaker.tones.size(), 1u);
}

// F7 is unbound before and after the editor. While the form runs, F7 on a failing TO field shows
// the message instead of saving, and saves once typing 9 makes the field valid.
TEST(NumberDefaults, F7OnAFailingFieldShowsTheMessageAndSavesOnlyOnceItIsValid) {
  NumberDefaultsRig rig;
  EXPECT_EQ(rig.con.hotKey(kF7), nullptr);
  rig.state.setNumber("SV_CADDFRO", 7);
  rig.terminal.key(kTab).key('4');
  rig.terminal.then([&] {
    EXPECT_NE(rig.con.hotKey(kF7), nullptr) << "F7 is bound while the form runs";
    return kF7;
  });
  rig.terminal.then([&] {
    EXPECT_EQ(rowText(rig.con, 6, 50, 69), "THE \"TO\" NUMBER MUST");
    EXPECT_FALSE(fileBytes(kSettingsFileName)) << "nothing is saved while the field fails";
    return ' ';
  });
  // F1 shows the focus stayed in SV_CADDTO after the message.
  rig.terminal.key(kF1).key('9').key(kF7);
  editNumberDefaults(rig.ctx);
  EXPECT_EQ(rig.visited, (std::vector<std::string>{"SV_CADDTO"}));
  EXPECT_EQ(rig.con.hotKey(kF7), nullptr) << "F7 is unbound afterwards";
  // The editor leaves no pending fields behind.
  EXPECT_TRUE(rig.pending.getList.empty());
  ProgramState saved = rig.savedSettings();
  EXPECT_EQ(saved.number("SV_CADDTO"), 9);
  EXPECT_EQ(saved.number("SV_CADDFRO"), 7);
  // The saved file holds all 67 settings, not only the edited one.
  EXPECT_EQ(saved.values().size(), 67u);
}

// Every ending but Esc writes the file with the 3 typed into the first field.
TEST(NumberDefaults, EveryEndButEscWritesTheSettingsFile) {
  struct Ending {
    const char* what;
    std::vector<int> keys;  // after typing 3 into the first field
  };
  // 59 Tabs reach the sixtieth field, and Enter leaves it.
  std::vector<int> toLastThenEnter(kForm.size() - 1, kTab);
  toLastThenEnter.push_back(kEnter);
  const std::vector<Ending> endings = {
      {"F7", {kF7}}, {"Ctrl+W", {kCtrlW}}, {"PgUp", {kPgUp}}, {"PgDn", {kPgDn}},
      {"Enter in the last field", toLastThenEnter}, {"Esc", {kEsc}},
  };
  for (const Ending& e : endings) {
    NumberDefaultsRig rig;
    rig.terminal.key('3');
    for (int key : e.keys) rig.terminal.key(key);
    editNumberDefaults(rig.ctx);
    EXPECT_TRUE(rig.terminal.finished()) << e.what;
    // With Esc the field being edited gets its old 0 back and no file appears.
    if (std::string(e.what) == "Esc") {
      EXPECT_FALSE(fileBytes(kSettingsFileName)) << e.what;
      EXPECT_EQ(rig.state.number("SV_CADDFRO"), 0) << e.what;
    } else {
      ASSERT_TRUE(fileBytes(kSettingsFileName)) << e.what;
      EXPECT_EQ(rig.savedSettings().number("SV_CADDFRO"), 3) << e.what;
    }
  }
}

// Fields already left with Tab keep their new values, the field being edited when Esc comes
// reverts, and an existing file is left exactly as it was.
TEST(NumberDefaults, EscKeepsFieldsAlreadyLeftButLeavesTheFileUntouched) {
  NumberDefaultsRig rig;
  // Bytes of an earlier file, compared after the editor ends.
  const std::string fileBefore = "an earlier settings file\x1A";
  writeBytes(kSettingsFileName, fileBefore);
  rig.terminal.key('3').key(kTab).key('8').key(kTab).key('5').key(kEsc);
  editNumberDefaults(rig.ctx);
  EXPECT_EQ(rig.state.number("SV_CADDFRO"), 3);
  EXPECT_EQ(rig.state.number("SV_CADDTO"), 8);
  EXPECT_EQ(rig.state.number("SV_DADDFRO"), 0) << "the field being edited gets its value back";
  EXPECT_EQ(rowText(rig.con, 6, 38, 39), " 0");
  EXPECT_EQ(fileBytes(kSettingsFileName), fileBefore);
}

// SV_ADDPRIZ is on row 16; typing PONY and Enter replaces the whole prize padded to 20, and the
// focus moves to SV_SUBPROB, the next field.
TEST(NumberDefaults, TypingIntoAPrizeReplacesTheWholePrizePaddedToItsWidth) {
  NumberDefaultsRig rig;
  rig.state.setText("SV_SUBPRIZ", "CAKE");
  rig.tabTo("SV_ADDPRIZ");
  rig.terminal.keys("PONY").key(kEnter).key(kF1).key(kEsc);
  editNumberDefaults(rig.ctx);
  EXPECT_EQ(rig.visited, (std::vector<std::string>{"SV_SUBPROB"}));
  EXPECT_EQ(rig.state.text("SV_ADDPRIZ"), "PONY                ");
  EXPECT_EQ(rowText(rig.con, 16, 55, 74), "PONY                ");
  // SV_SUBPRIZ holds "CAKE", four characters from column 55, so columns 55 to 58 carry the field
  // colour and column 59 does not.
  EXPECT_EQ(rig.con.cell(17, 58).attr, kFieldAttr);
  EXPECT_NE(rig.con.cell(17, 59).attr, kFieldAttr) << "a prize field is as wide as the prize";
}

}  // namespace
}  // namespace qz::test
