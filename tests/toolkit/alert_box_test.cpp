// SPDX-License-Identifier: GPL-3.0-or-later
// The alert box: layout, colours, keys, and the screen under it given back.
#include <gtest/gtest.h>

#include <vector>

#include "support/scripted.h"
#include "toolkit/alert_box.h"

namespace qz {
namespace {

using namespace keys;

// The three choices give alertBox results 1, 2 and 3 in this order, and Esc gives 0.
const std::vector<std::string> kAllChoices = {"Quit", "Retry", "Default"};
// 38 characters long, so the inner width is 40 (a blank each side) and the box is 42 columns wide.
constexpr const char* kCreateError = "Error BASE/2006  Create error: SYS.CFG";

constexpr std::uint8_t kBoxColour = 0x4F;        // W+/R
constexpr std::uint8_t kHighlightColour = 0x1F;  // W+/B

// The 42-column box is centred at columns (80-42)/2 = 19 to 60, and its 5 rows sit at 10 to 14.
// Reading columns 18 to 61 and rows 9 to 15 also checks that nothing is drawn around it.
TEST(AlertBox, CreateErrorLayoutAndColours) {
  test::TestRig rig;
  std::vector<std::string> screen;
  rig.terminal.then([&] {
    // rowText's end column is inclusive: 18 to 61 gives the 44 characters of each expected row.
    for (int row = 9; row <= 15; ++row) screen.push_back(test::rowText(rig.con, row, 18, 61));
    return kEnter;
  });
  // The choice row is 24 characters ("Quit", 4 blanks, "Retry", 4 blanks, "Default"). In the inner
  // 40 it gets (40-24)/2 = 8 blanks on the left.
  alertBox(rig.con, kCreateError, kAllChoices, true);
  EXPECT_EQ(screen, (std::vector<std::string>{
                        "                                            ",
                        " ┌────────────────────────────────────────┐ ",
                        " │ Error BASE/2006  Create error: SYS.CFG │ ",
                        " │                                        │ ",
                        " │        Quit    Retry    Default        │ ",
                        " └────────────────────────────────────────┘ ",
                        "                                            ",
                    }));
}

// Row 13 is the choice row, and " Quit " covers columns 27 to 32 because "Quit" starts at column
// 28. Without the colour scheme the box is 0x70 and the highlight 0x0F.
TEST(AlertBox, HighlightedChoiceAndBoxColoursBySchemes) {
  struct Case {
    bool colourScheme;
    std::uint8_t box;
    std::uint8_t highlight;
  };
  // Each case builds its own rig, so scripted keys and the screen never carry over between
  // schemes.
  for (Case c : {Case{true, kBoxColour, kHighlightColour}, Case{false, 0x70, 0x0F}}) {
    test::TestRig rig;
    std::vector<std::uint8_t> attrs;
    rig.terminal.then([&] {
      // frame, text, blank before " Quit ", " Quit " itself, the blank after it, " Retry "
      for (int col : {19, 21, 26, 27, 32, 33, 35}) attrs.push_back(rig.con.cell(13, col).attr);
      return kEsc;
    });
    alertBox(rig.con, kCreateError, kAllChoices, c.colourScheme);
    EXPECT_EQ(attrs, (std::vector<std::uint8_t>{c.box, c.box, c.box, c.highlight, c.highlight, c.box, c.box}));
  }
}

// The text after ';' goes on its own centred line. "(DOS Error 5)" is 13 wide, so 40-13 leaves 13
// blanks on the left and 14 on the right. The extra row makes the box 6 high, at rows 9 to 14.
TEST(AlertBox, OsErrorOnTheSecondLine) {
  test::TestRig rig;
  std::vector<std::string> screen;
  rig.terminal.then([&] {
    for (int row = 9; row <= 14; ++row) screen.push_back(test::rowText(rig.con, row, 19, 60));
    return kEsc;
  });
  alertBox(rig.con, std::string(kCreateError) + ";(DOS Error 5)", kAllChoices, true);
  EXPECT_EQ(screen, (std::vector<std::string>{
                        "┌────────────────────────────────────────┐",
                        "│ Error BASE/2006  Create error: SYS.CFG │",
                        "│             (DOS Error 5)              │",
                        "│                                        │",
                        "│        Quit    Retry    Default        │",
                        "└────────────────────────────────────────┘",
                    }));
}

// "Disk full" makes a 13-column box at (80-13)/2 = 33. "Quit" sits with 3 blanks on its left and 4
// on its right, and Enter gives 1.
TEST(AlertBox, QuitOnlyAndNarrowBox) {
  test::TestRig rig;
  std::vector<std::string> screen;
  rig.terminal.then([&] {
    for (int row = 10; row <= 14; ++row) screen.push_back(test::rowText(rig.con, row, 33, 45));
    return kEnter;
  });
  EXPECT_EQ(alertBox(rig.con, "Disk full", {"Quit"}, true), 1);
  EXPECT_EQ(screen, (std::vector<std::string>{
                        "┌───────────┐",
                        "│ Disk full │",
                        "│           │",
                        "│   Quit    │",
                        "└───────────┘",
                    }));
}

// The last blank within the first 56 characters is at index 54, after "take", so the first line is
// 54 characters. The box is sized by its longest line: 54+4 = 58 wide, starting at column 11. The
// 50-character second line is centred with 2 extra blanks on each side.
TEST(AlertBox, LongMessageWrapsAtTheLastBlankWithinTheInnerWidth) {
  test::TestRig rig;
  std::string message =
      "Error PRINTER/3  Print error: the printer did not take the page and reported that it has run out of paper";
  std::vector<std::string> screen;
  rig.terminal.then([&] {
    for (int row = 9; row <= 14; ++row) screen.push_back(test::rowText(rig.con, row, 11, 68));
    return kEnter;
  });
  alertBox(rig.con, message, kAllChoices, true);
  EXPECT_EQ(screen, (std::vector<std::string>{
                        "┌────────────────────────────────────────────────────────┐",
                        "│ Error PRINTER/3  Print error: the printer did not take │",
                        "│   the page and reported that it has run out of paper   │",
                        "│                                                        │",
                        "│                Quit    Retry    Default                │",
                        "└────────────────────────────────────────────────────────┘",
                    }));
}

// The wrap falls at the blank after "Open error:", giving 25 characters centred with 15 blanks on
// the left. The 60 X's have no blank, so they are cut at 56, leaving 4 on the next line. "second
// line" follows on its own line. With 8 rows, the 60-column box starts at row 8, column 10.
TEST(AlertBox, NoBoxWiderThanSixtyColumnsAndLongLinesCutInside) {
  test::TestRig rig;
  std::vector<std::string> screen;
  rig.terminal.then([&] {
    for (int row = 8; row <= 12; ++row) screen.push_back(test::rowText(rig.con, row, 9, 70));
    return kEnter;
  });
  alertBox(rig.con, "Error FILE/1  Open error: " + std::string(60, 'X') + ";second line", kAllChoices, true);
  EXPECT_EQ(screen, (std::vector<std::string>{
                        " ┌──────────────────────────────────────────────────────────┐ ",
                        " │                Error FILE/1  Open error:                 │ ",
                        " │ XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX │ ",
                        " │                           XXXX                           │ ",
                        " │                       second line                        │ ",
                    }));
}

// Each case scripts its keys up front. finished() then proves that alertBox read exactly these
// keys and stopped at the one that chose.
TEST(AlertBox, Keys) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int result;
  };
  const Case cases[] = {
      {"Enter takes the first", {kEnter}, 1},
      {"a blank takes the highlighted", {kRight, ' '}, 2},
      {"Right and Tab move on and wrap", {kRight, kTab, kTab, kEnter}, 1},
      {"Left from the first wraps to the last", {kLeft, kEnter}, 3},
      {"Shift+Tab moves back", {kTab, kTab, kShiftTab, kEnter}, 2},
      {"a letter takes its choice at once", {'d'}, 3},
      {"an upper-case letter too", {kRight, 'R'}, 2},
      {"other keys do nothing", {'x', '7', kF1, kUp, kDown, kHome, kEnter}, 1},
      {"Esc gives 0", {kRight, kEsc}, 0},
  };
  // SCOPED_TRACE names the failing case, because every case reaches the same EXPECT lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestRig rig;
    for (int key : c.keys) rig.terminal.key(key);
    EXPECT_EQ(alertBox(rig.con, kCreateError, kAllChoices, true), c.result);
    EXPECT_TRUE(rig.terminal.finished());
  }
}

// Every row is filled with its own letter, so any cell the box fails to give back shows up in the
// grid comparison.
TEST(AlertBox, GivesBackScreenColourCursorAndPosition) {
  test::TestRig rig;
  for (int row = 0; row < kRows; ++row) rig.con.writeText(row, 0, std::string(kCols, static_cast<char>('A' + row)));
  rig.con.setColour("GR+/BG,N/W");
  rig.con.moveTo(3, 7);
  CellGrid before = rig.con.grid();
  std::string colours = rig.con.colour();
  // true as a start value, so the check below fails if the step never ran.
  bool cursorWhileWaiting = true;
  rig.terminal.then([&] {
    cursorWhileWaiting = rig.con.cursorShown();
    return kEnter;
  });
  alertBox(rig.con, kCreateError, kAllChoices, true);
  // The whole grid is compared, not just the box area, along with the colour string, the cursor's
  // visibility and its position.
  EXPECT_TRUE(rig.con.grid() == before);
  EXPECT_EQ(rig.con.colour(), colours);
  EXPECT_FALSE(cursorWhileWaiting);
  EXPECT_TRUE(rig.con.cursorShown());
  EXPECT_EQ(rig.con.row(), 3);
  EXPECT_EQ(rig.con.col(), 7);
}

}  // namespace
}  // namespace qz
