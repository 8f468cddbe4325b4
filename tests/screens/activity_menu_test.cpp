// SPDX-License-Identifier: GPL-3.0-or-later
// The activity menu: its screen, the activity parameters built from the settings, and
// which activity each choice starts.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/colour.h"
#include "drill/activity_parameters.h"
#include "screens/activity_menu.h"
#include "screens/help.h"
#include "screens/main_menu.h"
#include "state/catalogue.h"
#include "support/scripted.h"
#include "toolkit/scheme.h"

namespace qz {
namespace {

// Turns a colour pair name into the attribute byte that the console cells hold.
std::uint8_t attr(const char* pair) { return colourPairAttribute(pair); }

// Every setting holds a value of its own: numbers 100, 101, ... in catalogue order,
// texts "<name> value".
void giveDistinctSettings(ProgramState& state) {
  // Distinct values make an assertion fail when the code reads the wrong setting, instead of
  // passing because two settings happen to be equal.
  double next = 100;
  for (const Setting& setting : settingsCatalogue()) {
    if (setting.type == SettingType::kNumber)
      state.setNumber(setting.name, next++);
    else
      state.setText(setting.name, setting.name + " value");
  }
}

// ECHOICE 1 (show all) reads the C and D range settings and ECHOICE 2 (unlimited) the E and F
// ones. Only ECHOICE 3, the prize game, reads the A and B ranges and adds the problem count, the
// minutes, the prize text and the category.
TEST(ActivityParameters, BuiltFromTheSettingsOfTheOperationAndActivity) {
  struct Row {
    int choice, echoice;
    const char *afrom, *ato, *bfrom, *bto;
    const char *prob, *min, *priz, *func;  // prize rows only
    const char* sign;
  };
  const Row rows[] = {
      {1, 1, "SV_CADDFRO", "SV_CADDTO", "SV_DADDFRO", "SV_DADDTO", nullptr, nullptr, nullptr, nullptr, "+"},
      {1, 2, "SV_EADDFRO", "SV_EADDTO", "SV_FADDFRO", "SV_FADDTO", nullptr, nullptr, nullptr, nullptr, "+"},
      {2, 3, "SV_ASUBFRO", "SV_ASUBTO", "SV_BSUBFRO", "SV_BSUBTO", "SV_SUBPROB", "SV_SUBMIN", "SV_SUBPRIZ", "SUBTRACT", "-"},
      {1, 3, "SV_AADDFRO", "SV_AADDTO", "SV_BADDFRO", "SV_BADDTO", "SV_ADDPROB", "SV_ADDMIN", "SV_ADDPRIZ", "ADDITION", "+"},
      {2, 1, "SV_CSUBFRO", "SV_CSUBTO", "SV_DSUBFRO", "SV_DSUBTO", nullptr, nullptr, nullptr, nullptr, "-"},
      {2, 2, "SV_ESUBFRO", "SV_ESUBTO", "SV_FSUBFRO", "SV_FSUBTO", nullptr, nullptr, nullptr, nullptr, "-"},
      {3, 1, "SV_CMULFRO", "SV_CMULTO", "SV_DMULFRO", "SV_DMULTO", nullptr, nullptr, nullptr, nullptr, "x"},
      {3, 2, "SV_EMULFRO", "SV_EMULTO", "SV_FMULFRO", "SV_FMULTO", nullptr, nullptr, nullptr, nullptr, "x"},
      {3, 3, "SV_AMULFRO", "SV_AMULTO", "SV_BMULFRO", "SV_BMULTO", "SV_MULPROB", "SV_MULMIN", "SV_MULPRIZ", "MULTIPLY", "x"},
      {4, 1, "SV_CDIVFRO", "SV_CDIVTO", "SV_DDIVFRO", "SV_DDIVTO", nullptr, nullptr, nullptr, nullptr, "\xF6"},
      {4, 2, "SV_EDIVFRO", "SV_EDIVTO", "SV_FDIVFRO", "SV_FDIVTO", nullptr, nullptr, nullptr, nullptr, "\xF6"},
      {4, 3, "SV_ADIVFRO", "SV_ADIVTO", "SV_BDIVFRO", "SV_BDIVTO", "SV_DIVPROB", "SV_DIVMIN", "SV_DIVPRIZ", "DIVIDE  ", "\xF6"},
  };
  ProgramState state;
  giveDistinctSettings(state);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "CHOICE " << row.choice << ", ECHOICE " << row.echoice);
    state.setNumber("CHOICE", row.choice);
    state.setNumber("ECHOICE", row.echoice);
    const ActivityParameters p = activityParameters(state);
    // The operation is CHOICE cast to the enum: 1 is addition, 2 subtraction, 3 multiplication, 4
    // division.
    EXPECT_EQ(p.operation, static_cast<Operation>(row.choice));
    EXPECT_EQ(p.aFrom, state.number(row.afrom));
    EXPECT_EQ(p.aTo, state.number(row.ato));
    EXPECT_EQ(p.bFrom, state.number(row.bfrom));
    EXPECT_EQ(p.bTo, state.number(row.bto));
    EXPECT_EQ(p.sign, row.sign);
    // Rows that give no prize settings are not prize games; for them only the ranges and the sign
    // are checked.
    EXPECT_EQ(p.prizeGame, row.prob != nullptr);
    if (!row.prob) continue;
    EXPECT_EQ(p.problems, state.number(row.prob));
    EXPECT_EQ(p.minutes, state.number(row.min));
    EXPECT_EQ(p.prize, state.text(row.priz));
    EXPECT_EQ(p.category, row.func);
  }
}

// Any CHOICE or ECHOICE outside 1-4 and 1-3 falls back to addition in the show-all activity, with
// that activity's C and D ranges.
TEST(ActivityParameters, ChoicesOutOfRangeCountAsAdditionAndShowAll) {
  ProgramState state;
  giveDistinctSettings(state);
  for (double choice : {0.0, 5.0, -1.0}) {
    state.setNumber("CHOICE", choice);
    state.setNumber("ECHOICE", choice);
    const ActivityParameters p = activityParameters(state);
    EXPECT_EQ(p.operation, Operation::kAddition) << choice;
    EXPECT_FALSE(p.prizeGame) << choice;
    EXPECT_EQ(p.aFrom, state.number("SV_CADDFRO")) << choice;
    EXPECT_EQ(p.bTo, state.number("SV_DADDTO")) << choice;
    EXPECT_EQ(p.sign, "+") << choice;
  }
}

// The activity menu over the main screen, with F1 bound to help.
class ActivityMenu : public ::testing::Test {
 protected:
  // Thrown from the key script to leave an activity as soon as it waits for a key.
  struct ActivityStarted {};

  // The settings and the scheme must be in place before the main screen is drawn. CHOICE 3 chooses
  // multiplication, which is why the activities below expect the sign "x" and the MUL settings.
  void startOn(const char* mono) {
    giveDistinctSettings(rig.state);
    rig.state.setText("SV_MONO", mono);
    setupScheme(rig.ctx);
    rig.con.setHotKey(keys::kF1, [this](const HotKeyCall& call) { help(rig.ctx, call); });
    rig.state.setNumber("CHOICE", 3);
    drawMainScreen(rig.ctx);
    // Clears the prompts that drawing the main screen left pending, so that the prompts in place
    // are only those the activity menu sets.
    rig.pending.prompts.clear();
  }

  // Runs the menu; an activity that starts is recorded by the procedures on the chain.
  void run() {
    // The guard places QUIZL on the call chain for the length of the run, so the procedures the
    // menu starts are recorded beneath it.
    ProcGuard proc(rig.calls, "QUIZL", std::source_location::current());
    try {
      activityMenu(rig.ctx);
    } catch (const ActivityStarted&) {
    }
  }

  // A script step that notes the running procedures and leaves the activity.
  test::ScriptedTerminal::Step leaveActivity() {
    // The names are copied before the throw, because unwinding the guards removes the frames from
    // the chain.
    return [this]() -> int {
      for (const CallChain::Frame& frame : rig.calls.frames()) running.push_back(frame.name);
      throw ActivityStarted{};
    };
  }

  bool ran(const char* procedure) const {
    return std::find(running.begin(), running.end(), procedure) != running.end();
  }

  // Reads `length` characters from (row, col) up to col + length - 1, both ends included.
  std::string textAt(int row, int col, int length) const { return rig.con.grid().text(row, col, col + length - 1); }

  test::TestRig rig;
  std::vector<std::string> running;
};

TEST_F(ActivityMenu, ScreenOverTheUpperMainScreenOnAColourDisplay) {
  startOn("N");
  rig.terminal
      .then([&] {
        // The three prompts are padded to 25 columns, and the window's corners sit at (13, 24) and
        // (17, 52).
        EXPECT_EQ(textAt(14, 26, 25), " A - SHOW ALL PROBLEMS   ");
        EXPECT_EQ(textAt(15, 26, 25), " B - UNLIMITED PROBLEMS  ");
        EXPECT_EQ(textAt(16, 26, 25), " C - GO FOR THE PRIZE    ");
        EXPECT_EQ(rig.con.cell(14, 26).attr, attr("GR+/W")) << "first prompt highlighted";
        EXPECT_EQ(rig.con.cell(15, 26).attr, attr("W+/G"));
        EXPECT_EQ(rig.con.cell(13, 24), (Cell{0xC9, attr("W+/G")}));
        EXPECT_EQ(rig.con.cell(17, 52), (Cell{0xBC, attr("W+/G")}));
        // A blue blank at (15, 5) shows that the lower main screen was cleared, while the title
        // row above the menu is kept.
        EXPECT_EQ(rig.con.cell(15, 5), (Cell{' ', attr("W+/B")})) << "the winners board is gone";
        EXPECT_EQ(textAt(2, 27, 23), "<<< QUIZZLEWHIMSIES >>>") << "the menu window stays";
        EXPECT_EQ(textAt(24, 73, 5), "-EXIT");
        EXPECT_FALSE(rig.terminal.lastCursorShown);
        return keys::kEsc;
      });
  run();
  // finished() confirms that the menu read the whole script: the single Esc key, and nothing after
  // it.
  EXPECT_TRUE(rig.terminal.finished());
}

TEST_F(ActivityMenu, MonochromeShadesTheLowerScreenUnderTheBar) {
  startOn("Y");
  rig.terminal.then([&] {
    // On a monochrome display, rows 12 to 21 are filled edge to edge with the shading cell.
    EXPECT_EQ(rig.con.cell(12, 0), (Cell{0xB1, attr("N/W+")}));
    EXPECT_EQ(rig.con.cell(21, 79), (Cell{0xB1, attr("N/W+")}));
    EXPECT_EQ(textAt(24, 73, 5), "-EXIT");
    EXPECT_EQ(rig.con.cell(14, 26).attr, attr("W/N"));
    EXPECT_EQ(rig.con.cell(16, 26).attr, attr("N/W+"));
    return keys::kEsc;
  });
  run();
}

TEST_F(ActivityMenu, EscStartsNothingAndLeavesEchoiceZero) {
  startOn("N");
  rig.state.setNumber("ECHOICE", 2);
  rig.terminal.then([&] {
    // A non-zero ECHOICE puts the highlight on that prompt when the menu opens.
    EXPECT_EQ(rig.con.cell(15, 26).attr, attr("GR+/W")) << "opens on the activity chosen last";
    return keys::kEsc;
  });
  run();
  // Esc writes ECHOICE back to 0 even though it was 2 before, and the running list stays empty
  // because no procedure was entered.
  EXPECT_EQ(rig.state.number("ECHOICE"), 0);
  EXPECT_TRUE(running.empty());
}

TEST_F(ActivityMenu, EachChoiceStartsItsActivityWithTheParametersInPlace) {
  struct Case {
    std::vector<int> keys;
    int echoice;
    const char* procedure;
    const char* tafrom;
  };
  // A letter in either case picks its prompt directly; Up followed by Enter picks the third
  // prompt. Both show all and unlimited problems run MAKERAND as well as the prize game.
  const Case cases[] = {
      {{'b'}, 2, "MAKERAND", "SV_EMULFRO"},
      {{'A'}, 1, "SHOWALL", "SV_CMULFRO"},
      {{keys::kUp, keys::kEnter}, 3, "MAKERAND", "SV_AMULFRO"},
  };
  startOn("N");
  for (const Case& c : cases) {
    running.clear();
    for (int key : c.keys) rig.terminal.key(key);
    rig.terminal.then(leaveActivity());
    // Each pass resets ECHOICE and redraws the main screen, so it starts from the state that
    // startOn leaves.
    rig.state.setNumber("ECHOICE", 0);
    drawMainScreen(rig.ctx);
    rig.pending.prompts.clear();
    run();
    EXPECT_TRUE(ran(c.procedure)) << c.procedure;
    EXPECT_EQ(rig.state.number("ECHOICE"), c.echoice);
    // After the menu returns, the parameters read back from the state must use the ranges of the
    // activity chosen, for multiplication.
    const ActivityParameters params = activityParameters(rig.state);
    EXPECT_EQ(params.aFrom, rig.state.number(c.tafrom));
    EXPECT_EQ(params.sign, "x");
  }
}

TEST_F(ActivityMenu, F1ShowsTheMathSelectionPageAndTheMenuCarriesOn) {
  startOn("N");
  CellGrid before;
  rig.terminal.key(keys::kDown)
      .then([&] {
        // The grid is copied after the Down key, so the comparison below checks that closing help
        // restores the menu exactly as it was, with the second prompt highlighted.
        before = rig.con.grid();
        return keys::kF1;
      })
      .then([&] {
        EXPECT_EQ(textAt(4, 13, 40), "              MATH SELECTION HELP SCREEN");
        // The first Enter closes the help page; the second Enter, below, picks the highlighted
        // unlimited-problems prompt.
        return keys::kEnter;
      })
      .then([&] {
        EXPECT_TRUE(rig.con.grid() == before) << test::screenDump(rig.con);
        return keys::kEnter;
      })
      .then(leaveActivity());
  run();
  EXPECT_EQ(rig.state.number("ECHOICE"), 2);
  EXPECT_TRUE(ran("MAKERAND"));
}

}  // namespace
}  // namespace qz
