// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen with the winners board, the menu of operations and the exit question.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/colour.h"
#include "screens/help.h"
#include "screens/main_menu.h"
#include "state/catalogue.h"
#include "support/scripted.h"
#include "toolkit/scheme.h"

namespace qz {
namespace {

// Turns a colour-pair text into its attribute byte, as in the other screen tests.
std::uint8_t attr(const char* pair) { return colourPairAttribute(pair); }

// The five board rows stored as SV_NAME1 to SV_NAME5, including a short placeholder, one padded
// with blanks at both ends and an empty one, so the board must print each row as stored.
const char* const kBoard[] = {
    "ANN        ADDITION    100 PROBS   5 MINS   0-12  0-12    00:03:07",
    "NONE YET       ",
    "  leading blanks and trailing ones   ",
    "",
    "BOB        DIVIDE      10 PROBS    1 MINS   0-9   1-9     00:00:59",
};

class MainMenu : public ::testing::Test {
 protected:
  // Thrown by a script step to get out of whatever screen a menu choice opened; pass() catches it
  // and reports that the program did not end.
  struct LeftScreen {};

  // Loads the defaults, picks mono or colour, turns the printer off, fills the board, builds the
  // scheme and binds F1 to help.
  void startOn(const char* mono) {
    assignDefaults(rig.state);
    rig.state.setText("SV_MONO", mono);
    rig.state.setText("SV_PRINT", "N");
    for (int i = 0; i < 5; ++i) rig.state.setText("SV_NAME" + std::to_string(i + 1), kBoard[i]);
    setupScheme(rig.ctx);
    rig.con.setHotKey(keys::kF1, [this](const HotKeyCall& call) { help(rig.ctx, call); });
  }

  // One pass; true when the program ended, with its exit status kept.
  bool pass() {
    // Puts QUIZL on the call chain as the main menu's caller.
    ProcGuard proc(rig.calls, "QUIZL", std::source_location::current());
    try {
      mainMenuPass(rig.ctx);
    } catch (const ProgramExit& exit) {
      // Kept so tests can check the exit status after pass() returns true.
      status = exit.status;
      return true;
    } catch (const LeftScreen&) {
    }
    return false;
  }

  // A script step that notes the running procedures and leaves whatever runs.
  test::ScriptedTerminal::Step leave() {
    return [this]() -> int {
      // Records every procedure name on the call chain at the moment of the key wait, so a test
      // can tell which procedure a menu choice entered.
      for (const CallChain::Frame& frame : rig.calls.frames()) running.push_back(frame.name);
      throw LeftScreen{};
    };
  }

  std::string textAt(int row, int col, int length) const { return rig.con.grid().text(row, col, col + length - 1); }

  test::TestRig rig;
  // Stays -1 until a ProgramExit sets it.
  int status = -1;
  std::vector<std::string> running;
};

// Colour display checks; Esc then 'n' at the exit question lets the pass return without ending.
TEST_F(MainMenu, MainScreenOnAColourDisplay) {
  startOn("N");
  rig.terminal.then([&] {
    EXPECT_EQ(rig.con.cell(0, 0), (Cell{' ', attr("W+/B")}));
    EXPECT_EQ(rig.con.cell(1, 25), (Cell{0xC9, attr("W+/R")}));
    EXPECT_EQ(rig.con.cell(9, 51), (Cell{0xBC, attr("W+/R")}));
    EXPECT_EQ(textAt(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>");
    EXPECT_EQ(rig.con.cell(2, 27).attr, attr("BG+/R"));
    EXPECT_EQ(rig.con.cell(2, 49).attr, attr("BG+/R"));
    // The title is underlined with 24 copies of one character, and the cell after it is a blank in
    // the box colour.
    EXPECT_EQ(textAt(3, 26, 24), std::string(24, '\xC4'));
    EXPECT_EQ(rig.con.cell(3, 50), (Cell{' ', attr("W+/R")}));
    const char* prompts[] = {" A - ADDITION          ", " B - SUBTRACTION       ", " C - MULTIPLICATION    ",
                             " D - DIVISION          ", " U - UTILITIES         "};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(textAt(4 + i, 27, 23), prompts[i]);
    EXPECT_EQ(rig.con.cell(4, 27).attr, attr("GR+/W")) << "first prompt highlighted";
    // The last cell of the U prompt is in the box colour, not the highlight.
    EXPECT_EQ(rig.con.cell(8, 49).attr, attr("W+/R"));

    EXPECT_EQ(rig.con.cell(12, 3), (Cell{0xDA, attr("GR+/RB")}));
    EXPECT_EQ(rig.con.cell(20, 75), (Cell{0xD9, attr("GR+/RB")}));
    EXPECT_EQ(textAt(13, 5, 70), "LAST 5 WINNERS    CATEGORY   PROBLEMS    TIME     RANGE     TIME USED ");
    EXPECT_EQ(textAt(14, 4, 71), std::string(71, '\xC4'));
    for (int i = 0; i < 5; ++i) {
      const std::string line = kBoard[i];
      // Each board row reads back as stored plus one blank, so the empty entry shows only a blank
      // at column 5.
      EXPECT_EQ(textAt(15 + i, 5, static_cast<int>(line.size()) + 1), line + " ") << "row " << 15 + i;
    }
    EXPECT_EQ(rig.con.cell(15, 5).attr, attr("GR+/RB"));
    EXPECT_EQ(textAt(24, 36, 17), "VERSION: 11/07/91");
    // The cursor is hidden while the menu waits.
    EXPECT_FALSE(rig.terminal.lastCursorShown);
    return keys::kEsc;
  });
  rig.terminal.key('n');
  EXPECT_FALSE(pass());
}

// In monochrome the title takes the menu's first pair and the highlighted prompt the second.
TEST_F(MainMenu, MonochromeTitleTakesTheMenuColours) {
  startOn("Y");
  rig.terminal.then([&] {
    EXPECT_EQ(rig.con.cell(0, 0), (Cell{0xB1, attr("N/W+")}));
    EXPECT_EQ(rig.con.cell(10, 79), (Cell{0xB1, attr("N/W+")}));
    EXPECT_EQ(rig.con.cell(2, 27).attr, attr("N/W+"));
    EXPECT_EQ(rig.con.cell(4, 27).attr, attr("W/N"));
    EXPECT_EQ(rig.con.cell(15, 5).attr, attr("N/W+"));
    return keys::kEsc;
  });
  // Esc at the exit question answers no.
  rig.terminal.key(keys::kEsc);
  EXPECT_FALSE(pass());
}

TEST_F(MainMenu, ExitQuestionScreen) {
  startOn("N");
  rig.terminal.key(keys::kEsc).then([&] {
    EXPECT_EQ(textAt(11, 12, 56), "ARE YOU SURE YOU WANT TO EXIT QUIZZLEWHIMSIES? (Y/N) [N]");
    EXPECT_EQ(rig.con.cell(11, 66).attr, attr("W+/R")) << "the field in the enhanced colour of C_4BOX";
    EXPECT_EQ(rig.con.cell(11, 12).attr, attr("W+/BG"));
    EXPECT_EQ(rig.con.cell(10, 10), (Cell{0xDA, attr("W+/BG")}));
    EXPECT_EQ(rig.con.cell(15, 5), (Cell{' ', attr("W+/B")})) << "the winners board is gone";
    EXPECT_EQ(textAt(24, 73, 5), "-EXIT");
    EXPECT_EQ(textAt(23, 67, 4), "<F1>");
    // Confirm mode is off while the question is open and back on after it, as checked once pass()
    // returns.
    EXPECT_FALSE(rig.con.modes().confirm);
    return 'n';
  });
  EXPECT_FALSE(pass());
  EXPECT_TRUE(rig.con.modes().confirm);
  // The cursor is hidden again after the question.
  EXPECT_FALSE(rig.con.cursorShown());
}

// Each case opens the exit question with Esc and then feeds its keys: only y or Y ends the
// program. A digit is ignored, a stray letter followed by Enter leaves the question waiting for
// the next y or n, and Esc answers no.
TEST_F(MainMenu, ExitQuestionKeys) {
  struct Case {
    std::vector<int> keys;
    bool ends;
  };
  const Case cases[] = {
      {{'y'}, true},
      {{'Y'}, true},
      {{'n'}, false},
      {{keys::kEnter}, false},
      {{keys::kEsc}, false},
      {{'7', 'y'}, true},
      {{'x', keys::kEnter, 'y'}, true},
      {{'x', keys::kEnter, 'n'}, false},
      {{'x', keys::kEsc}, false},
  };
  for (const Case& c : cases) {
    // The state is reset before startOn, so no case's CHOICE carries over to the next.
    rig.state = ProgramState{};
    startOn("N");
    status = -1;
    rig.terminal.key(keys::kEsc);
    for (int key : c.keys) rig.terminal.key(key);
    EXPECT_EQ(pass(), c.ends) << "case starting with key " << c.keys.front();
    EXPECT_TRUE(rig.terminal.finished());
    if (c.ends) {
      EXPECT_EQ(status, 0);
    }
    // CHOICE is 0 after the exit question, whether or not the program ended.
    EXPECT_EQ(rig.state.number("CHOICE"), 0);
  }
}

// For both schemes a normal end leaves every cell blank in the scheme's background pair, the
// cursor shown and placed at the top-left.
TEST_F(MainMenu, NormalEndLeavesAClearedScreenWithTheCursorAtTheTopLeft) {
  for (const char* mono : {"N", "Y"}) {
    startOn(mono);
    rig.terminal.key(keys::kEsc).key('y');
    ASSERT_TRUE(pass());
    const Cell blank{' ', attr(mono[0] == 'N' ? "W+/B" : "N/W+")};
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) ASSERT_EQ(rig.con.cell(r, c), blank) << mono << " " << r << "," << c;
    EXPECT_TRUE(rig.terminal.lastCursorShown);
    EXPECT_EQ(rig.con.row(), 0);
    EXPECT_EQ(rig.con.col(), 0);
  }
}

// Three passes on one rig show what CHOICE carries from one pass to the next.
TEST_F(MainMenu, ChoiceIsRememberedBetweenPasses) {
  startOn("N");
  // 'c' picks multiplication, the third prompt, and opens the activity menu; Esc leaves it.
  rig.terminal.key('c').then([&] {
    EXPECT_EQ(textAt(14, 26, 25), " A - SHOW ALL PROBLEMS   ") << "the activity menu is up";
    return keys::kEsc;
  });
  EXPECT_FALSE(pass());
  EXPECT_EQ(rig.state.number("CHOICE"), 3);

  rig.terminal.then([&] {
    // The next pass highlights prompt C, on row 6 (4 + 2).
    EXPECT_EQ(rig.con.cell(6, 27).attr, attr("GR+/W")) << "opens on multiplication";
    EXPECT_EQ(rig.con.cell(4, 27).attr, attr("W+/R"));
    EXPECT_EQ(textAt(15, 5, 20), std::string(kBoard[0]).substr(0, 20)) << "board drawn again";
    return keys::kEsc;
  });
  // Esc at the menu opens the exit question, and 'n' answers it.
  rig.terminal.key('n');
  EXPECT_FALSE(pass());

  rig.terminal.then([&] {
    // After the exit question is answered no, the next pass starts on the first prompt again.
    EXPECT_EQ(rig.con.cell(4, 27).attr, attr("GR+/W")) << "after the exit question, the first prompt";
    return 'u';
  });
  // 'u' picks utilities; leave() throws at the next key wait, noting the running procedures.
  rig.terminal.then(leave());
  EXPECT_FALSE(pass());
  EXPECT_NE(std::find(running.begin(), running.end(), "MAINTAIN"), running.end());
  // U is the fifth prompt.
  EXPECT_EQ(rig.state.number("CHOICE"), 5);
}

// F1 at the menu and F1 in the exit question both show the main-menu page, and after each Esc
// closes it the screen matches the snapshot taken just before.
TEST_F(MainMenu, F1OnTheMenuAndInTheExitQuestionShowsTheMainMenuPage) {
  startOn("N");
  CellGrid menuBefore, questionBefore;
  auto mainMenuPage = [&] {
    EXPECT_EQ(textAt(4, 13, 35), "              MAIN MENU HELP SCREEN");
    EXPECT_EQ(textAt(15, 13, 49), "be returned to the program at the point you left.");
    return keys::kEsc;
  };
  rig.terminal.key(keys::kDown)
      .then([&] {
        menuBefore = rig.con.grid();
        return keys::kF1;
      })
      .then(mainMenuPage)
      .then([&] {
        EXPECT_TRUE(rig.con.grid() == menuBefore) << test::screenDump(rig.con);
        // This Esc reaches the menu itself and opens the exit question.
        return keys::kEsc;
      })
      .then([&] {
        questionBefore = rig.con.grid();
        return keys::kF1;
      })
      .then(mainMenuPage)
      .then([&] {
        EXPECT_TRUE(rig.con.grid() == questionBefore) << test::screenDump(rig.con);
        return 'n';
      });
  EXPECT_FALSE(pass());
  EXPECT_TRUE(rig.terminal.finished());
}

}  // namespace
}  // namespace qz
