// SPDX-License-Identifier: GPL-3.0-or-later
// Context help: the page choice, the page over a waiting menu or field, and what comes back.
#include <gtest/gtest.h>

#include "console/colour.h"
#include "screens/help.h"
#include "screens/help_pages.h"
#include "support/scripted.h"
#include "toolkit/fields.h"
#include "toolkit/menu.h"
#include "toolkit/scheme.h"

namespace qz {
namespace {

// Each case pairs a help topic and the variable waiting for input with the page expected; the
// variable is matched exactly, letter case and trailing blanks included.
TEST(HelpPageChoice, FirstTestThatHoldsDecides) {
  struct Case {
    HelpTopic topic;
    const char* variable;
    HelpPage page;
  };
  // The places: the number-defaults editor, the main procedure's menus and questions, and
  // everywhere else (the drill's answer, the utilities, the game's end, the first run).
  const HelpTopic setDefaults = HelpTopic::kSetDefaults, mainMenu = HelpTopic::kMainMenu,
                  elsewhere = HelpTopic::kGeneral;
  // The set-defaults topic gives its page for any variable; otherwise ANSWER gives the answer page
  // and ECHOICE the math selection page in any topic; then the main-menu topic gives its page and
  // everything else falls to general. Lower-case or padded names match nothing and fall through to
  // their topic's page.
  const Case cases[] = {
      {setDefaults, "SV_CADDFRO", HelpPage::kSetDefaults},
      {setDefaults, "ANSWER", HelpPage::kSetDefaults},
      {setDefaults, "ECHOICE", HelpPage::kSetDefaults},
      {elsewhere, "ANSWER", HelpPage::kAnswer},
      {mainMenu, "ANSWER", HelpPage::kAnswer},
      {mainMenu, "ECHOICE", HelpPage::kMathSelection},
      {elsewhere, "ECHOICE", HelpPage::kMathSelection},
      {mainMenu, "CHOICE", HelpPage::kMainMenu},
      {mainMenu, "SURE", HelpPage::kMainMenu},
      {elsewhere, "CHOICE", HelpPage::kGeneral},
      {elsewhere, "WINNER", HelpPage::kGeneral},
      {elsewhere, "TEMPBOX", HelpPage::kGeneral},
      {elsewhere, "SV_PRINT", HelpPage::kGeneral},
      {elsewhere, "choice", HelpPage::kGeneral},
      {elsewhere, "ANSWER ", HelpPage::kGeneral},
      {elsewhere, "", HelpPage::kGeneral},
      {mainMenu, "answer", HelpPage::kMainMenu},
      {mainMenu, "ECHOICE ", HelpPage::kMainMenu},
  };
  // The topic is streamed as its integer value in the failure message.
  for (const Case& c : cases)
    EXPECT_EQ(chooseHelpPage(c.topic, c.variable), c.page) << static_cast<int>(c.topic) << " / " << c.variable;
}

// Every page is non-empty and lies within rows 4 to 20 and columns 10 to 69.
TEST(HelpPageChoice, EveryPageFitsInsideTheHelpWindow) {
  for (HelpPage page :
       {HelpPage::kSetDefaults, HelpPage::kAnswer, HelpPage::kMathSelection, HelpPage::kMainMenu, HelpPage::kGeneral}) {
    ASSERT_FALSE(helpPageLines(page).empty());
    for (const HelpLine& line : helpPageLines(page)) {
      EXPECT_GT(line.row, 3);
      EXPECT_LT(line.row, 21);
      EXPECT_GT(line.col, 9);
      // For example, a 57-character line starting at column 13 ends at column 69, the last one
      // allowed.
      EXPECT_LE(line.col + static_cast<int>(line.text.size()) - 1, 69) << line.text;
    }
  }
}

// A menu or field waits inside a procedure with F1 bound to help, on the colour scheme.
class Help : public ::testing::Test {
 protected:
  // The colour scheme is built with SV_MONO "N", and F1 is bound to help, which receives the call
  // with the waiting variable's name.
  Help() {
    rig.state.setText("SV_MONO", "N");
    setupScheme(rig.ctx);
    rig.con.setHotKey(keys::kF1, [this](const HotKeyCall& call) { help(rig.ctx, call); });
  }

  // Two prompts over a screen with some text on it, in the colours of the main menu.
  int runMenu(HelpTopic topic, const char* variable) {
    // The main-menu box colour is set so the prompts look as they do on the main menu, and the
    // text written at the top-left gives the restore check something to compare.
    useColour(rig.ctx, ColourSlot::kBox1);
    rig.con.writeText(0, 0, "underneath");
    addPrompt(rig.ctx, 4, 27, " A - FIRST ");
    addPrompt(rig.ctx, 5, 27, " B - SECOND ");
    // The choice is bound under the given variable name, and help uses that name to pick its page.
    Binding choice = test::bindNumber(variable, selection);
    // Returns the chosen prompt's number: 1 for A, 2 for B.
    return choosePrompt(rig.ctx, choice, topic);
  }

  // The keys of the script: snapshot at the menu, F1, inspect the page, the closing key,
  // compare with the snapshot, then the last key for the menu.
  void scriptHelpOver(int closingKey, int finalKey) {
    // Down moves the highlight to B before the snapshot, so the menu returns 2 only if the
    // highlight survives help.
    rig.terminal.key(keys::kDown)
        .then([this] {
          before = rig.con.grid();
          colourBefore = rig.con.colour();
          return keys::kF1;
        })
        .then([this, closingKey] {
          page = rig.con.grid();
          // The top-left frame cell of the help window.
          frameCorner = rig.con.cell(3, 9);
          return closingKey;
        })
        .then([this, finalKey] {
          after = rig.con.grid();
          colourAfter = rig.con.colour();
          return finalKey;
        });
  }

  test::TestRig rig;
  double selection = 0;
  // Grids taken at the menu before F1, with the page up, and after it closes; before and after are
  // compared whole to show help put the screen back exactly.
  CellGrid before, after;
  std::string colourBefore, colourAfter;
  CellGrid page;
  Cell frameCorner;
};

// The text of `length` cells from (row, col), in code-page-437 bytes.
std::string textAt(const CellGrid& grid, int row, int col, int length) { return grid.text(row, col, col + length - 1); }

TEST_F(Help, MainMenuPageOverTheMenuAndEverythingComesBack) {
  // Esc closes the page, and Enter then picks the highlighted B.
  scriptHelpOver(keys::kEsc, keys::kEnter);
  EXPECT_EQ(runMenu(HelpTopic::kMainMenu, "CHOICE"), 2) << "the Esc that closed help must not reach the menu";

  EXPECT_EQ(textAt(page, 4, 13, 35), "              MAIN MENU HELP SCREEN");
  EXPECT_EQ(textAt(page, 10, 13, 40), "arrow keys (with <Num Lock> turned off.)");
  EXPECT_EQ(textAt(page, 21, 25, 28), "Press any key to continue...");
  EXPECT_EQ(frameCorner, (Cell{0xC9, colourPairAttribute("GR+/RB")}));

  // Opening help sounds one 600 Hz tone for a single timer tick of 1/18.2 s.
  ASSERT_EQ(rig.speaker.tones.size(), 1u);
  EXPECT_EQ(rig.speaker.tones[0].hertz, 600);
  EXPECT_NEAR(rig.speaker.tones[0].seconds, 1 / 18.2, 1e-9);

  EXPECT_TRUE(after == before) << test::screenDump(rig.con);
  // The current colour is restored as well as the cells.
  EXPECT_EQ(colourAfter, colourBefore);
}

TEST_F(Help, ActivityMenuGetsTheMathSelectionPage) {
  // Enter closes the page, and 'a' then picks A directly, so the menu returns 1.
  scriptHelpOver(keys::kEnter, 'a');
  EXPECT_EQ(runMenu(HelpTopic::kMainMenu, "ECHOICE"), 1);
  EXPECT_EQ(textAt(page, 4, 13, 40), "              MATH SELECTION HELP SCREEN");
  EXPECT_EQ(textAt(page, 10, 13, 54), "get all the right answers quickly (GO FOR THE PRIZE)  ");
  EXPECT_TRUE(after == before);
}

TEST_F(Help, F1OnAnOpenPageClosesItWithoutOpeningAnother) {
  // F1 pressed on the open page only closes it; a single tone shows help was entered just once.
  scriptHelpOver(keys::kF1, keys::kEnter);
  EXPECT_EQ(runMenu(HelpTopic::kGeneral, "CHOICE"), 2);
  EXPECT_EQ(textAt(page, 5, 30, 14), " GENERAL HELP ");
  EXPECT_EQ(textAt(page, 15, 14, 42), "please call us at (555) 214-3689.  Thanks.");
  EXPECT_EQ(rig.speaker.tones.size(), 1u);
  EXPECT_TRUE(after == before);
}

// Types "12" into a four-wide text field, opens help, and closes it with '9'.
TEST_F(Help, FieldKeepsItsHalfTypedTextAndTheClosingKeyIsUsedUp) {
  // Four blanks, the width of the field.
  std::string answer = "    ";
  std::string shownAfterHelp;
  rig.terminal.keys("12")
      .then([this] {
        before = rig.con.grid();
        return keys::kF1;
      })
      .then([this] {
        page = rig.con.grid();
        return '9';
      })
      .then([&] {
        after = rig.con.grid();
        // Read while the field still waits, showing the variable already holds the partly typed
        // text.
        shownAfterHelp = answer;
        return keys::kEnter;
      });
  {
    useColour(rig.ctx, ColourSlot::kBox4);
    addField(rig.ctx, 10, 30, bindText("ANSWER", answer));
    runFields(rig.ctx);
    // Empties the pending fields so nothing is left over from this test.
    clearFields(rig.ctx);
  }
  EXPECT_EQ(textAt(page, 5, 11, 57), "              ENTER THE ANSWER HELP SCREEN               ");
  EXPECT_EQ(answer, "12  ") << "the 9 that closed help must not be typed";
  EXPECT_EQ(shownAfterHelp, "12  ");
  // The field on screen still shows "12" followed by the blanks.
  EXPECT_EQ(test::rowText(rig.con, 10, 30, 33), "12  ");
  EXPECT_TRUE(after == before) << test::screenDump(rig.con);
}

// Under the set-defaults topic any field gets the set-defaults page; 'x' closes the page and Enter
// leaves the field.
TEST_F(Help, SetDefaultsPageForAnyFieldOfTheEditor) {
  double bound = 7;
  rig.terminal.key(keys::kF1)
      .then([this] {
        page = rig.con.grid();
        return 'x';
      })
      .key(keys::kEnter);
  {
    // "99" is the field's picture.
    addField(rig.ctx, 8, 40, test::bindNumber("SV_BMULTO", bound), "99");
    runFields(rig.ctx, HelpTopic::kSetDefaults);
    clearFields(rig.ctx);
  }
  EXPECT_EQ(textAt(page, 4, 11, 57), "                  SET DEFAULTS HELP SCREEN               ");
  EXPECT_EQ(textAt(page, 16, 11, 57), " NOTE:  You must set valid ranges like \"3-12\" (\"7-4\" is  ");
  // The field was left with Enter and no digits typed, so the bound value stays 7.
  EXPECT_EQ(bound, 7);
}

}  // namespace
}  // namespace qz
