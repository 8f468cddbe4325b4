// SPDX-License-Identifier: GPL-3.0-or-later
// Colour schemes, the exploding window with its shadow, and the key hints.
#include <gtest/gtest.h>

#include "support/scripted.h"
#include "toolkit/key_hints.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

class Toolkit : public ::testing::Test {
 protected:
  void startUp(const char* mono) {
    rig.state.setText("SV_MONO", mono);
    setupScheme(rig.ctx);
  }
  test::TestRig rig;
};

TEST_F(Toolkit, SetupOnColourDisplay) {
  startUp("N");
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) ASSERT_EQ(rig.con.cell(r, c), (Cell{' ', 0x1F}));
  EXPECT_EQ(rig.con.colour(), colourString(applyColourString({}, "GR+/RB,W+/R")));
  EXPECT_FALSE(rig.con.cursorShown());
  EXPECT_TRUE(rig.con.modes().confirm);
  EXPECT_TRUE(rig.con.modes().menuWrap);
  EXPECT_EQ(rig.state.text("C_4BOX"), "W+/BG,W+/R");
}

TEST_F(Toolkit, AnyDisplayTypeButNGivesTheShadedMonochromeScheme) {
  for (const char* mono : {"Y", "X", ""}) {
    startUp(mono);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) ASSERT_EQ(rig.con.cell(r, c), (Cell{0xB1, 0x78})) << mono;
    EXPECT_EQ(rig.state.text("C_ERROR"), "W+/N,N/W+") << mono;
  }
}

TEST_F(Toolkit, MonocolaPreparesTheLowerRowsByDisplayType) {
  startUp("N");
  rig.con.setColour("W/N");
  rig.con.clearScreen();
  rig.con.writeText(24, 0, "bar");
  prepareLowerBackground(rig.ctx);
  EXPECT_EQ(rig.con.cell(11, 0), (Cell{' ', 7}));
  EXPECT_EQ(rig.con.cell(12, 0), (Cell{' ', 0x1F}));
  EXPECT_EQ(rig.con.cell(21, 79), (Cell{' ', 0x1F}));
  EXPECT_EQ(rig.con.cell(24, 0), (Cell{'b', 7}));

  startUp("Y");
  rig.con.setColour("W/N");
  rig.con.clearScreen();
  prepareLowerBackground(rig.ctx);
  EXPECT_EQ(rig.con.cell(11, 79), (Cell{' ', 7}));
  EXPECT_EQ(rig.con.cell(12, 0), (Cell{0xB1, 0x78}));
  EXPECT_EQ(rig.con.cell(24, 79), (Cell{0xB1, 0x78}));
}

TEST_F(Toolkit, WindowGrowsFromTheCentreInTheRightNumberOfPasses) {
  startUp("N");
  struct Case {
    int top, left, bottom, right, passes, centreRow, centreCol;
  };
  for (Case c : {Case{10, 10, 12, 69, 30, 11, 39}, Case{12, 18, 14, 33, 8, 13, 25}}) {
    prepareScreenBackground(rig.ctx);
    // Each pass pauses one (fake) second, so the clock counts the passes.
    rig.con.setAnimationPace(1.0, 1000.0);
    double before = rig.clock.now;
    std::vector<CellGrid> passes;
    rig.terminal.onPresent = [&](const CellGrid& grid) { passes.push_back(grid); };
    window(rig.ctx, c.top, c.left, c.bottom, c.right, "W+/BG,W+/R", FrameStyle::kSingle);
    rig.terminal.onPresent = nullptr;
    EXPECT_NEAR(rig.clock.now - before, c.passes, 1e-6) << c.top << "," << c.left;
    ASSERT_EQ(passes.size(), static_cast<std::size_t>(c.passes));
    // The first pass drew the frame's horizontal character on the centre cell alone.
    EXPECT_EQ(passes[0].at(c.centreRow, c.centreCol), (Cell{0xC4, 0x3F}));
    EXPECT_EQ(passes[0].at(c.centreRow, c.centreCol - 1).ch, ' ');
    EXPECT_EQ(passes[0].at(c.centreRow, c.centreCol - 1).attr, 0x1F);
  }
}

// A key typed ahead is answered at full speed: the window opens at once, without showing a
// pass or waiting for one, onto the same screen as the animated opening; with no key
// waiting, the same window shows its passes.
TEST_F(Toolkit, WindowOpensAtOnceWhileAKeyWaits) {
  startUp("N");
  rig.con.setAnimationPace(0.005, 0.150);
  int shown = 0;
  rig.terminal.onPresent = [&](const CellGrid&) { ++shown; };
  auto open = [&] {
    prepareScreenBackground(rig.ctx);
    shown = 0;
    const double before = rig.clock.now;
    window(rig.ctx, 1, 1, 20, 76, "W+/BG,W+/R", FrameStyle::kDouble);
    return rig.clock.now - before;
  };
  EXPECT_NEAR(open(), 0.150, 0.011);
  EXPECT_GT(shown, 1);
  const CellGrid animated = rig.con.grid();

  rig.terminal.keys("u");
  EXPECT_EQ(open(), 0.0);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(rig.con.grid(), animated);
  EXPECT_EQ(rig.con.keyWait(), 'u');
  rig.terminal.onPresent = nullptr;
}

// The real pace (a pass every 5 ms, a window within 150 ms) on a fake clock: a small
// window keeps 5 ms a pass, a large one is squeezed into the budget, and on a terminal
// slower than the pace the overdue passes are not shown on their own.
TEST_F(Toolkit, WindowOpensWithinItsBudgetHoweverManyPasses) {
  startUp("N");
  struct Case {
    const char* what;
    int top, left, bottom, right;
    double presentSeconds;  // what showing one pass takes
    double seconds;         // the opening's time
    int shown;              // passes shown
  };
  const Case cases[] = {
      {"menu window, 13 passes", 1, 25, 9, 51, 0, 0.065, 13},
      {"exit question, 30 passes", 10, 10, 12, 69, 0, 0.150, 30},
      {"defaults editor, 38 passes", 1, 1, 20, 76, 0, 0.150, 38},
      {"defaults editor on a slow terminal", 1, 1, 20, 76, 0.010, 0.150, 15},
  };
  for (const Case& c : cases) {
    prepareScreenBackground(rig.ctx);
    rig.con.setAnimationPace(0.005, 0.150);
    int shown = 0;
    rig.terminal.onPresent = [&](const CellGrid&) {
      ++shown;
      rig.clock.advance(c.presentSeconds);
    };
    double before = rig.clock.now;
    window(rig.ctx, c.top, c.left, c.bottom, c.right, "W+/BG,W+/R", FrameStyle::kSingle);
    rig.terminal.onPresent = nullptr;
    EXPECT_NEAR(rig.clock.now - before, c.seconds, 0.011) << c.what;
    EXPECT_LE(rig.clock.now - before, 0.150 + c.presentSeconds + 1e-9) << c.what;
    EXPECT_NEAR(shown, c.shown, 1) << c.what;
  }
}

TEST_F(Toolkit, WindowLeavesFrameShadowAndColour) {
  startUp("N");
  rig.con.setColour("W+/B");
  rig.con.writeText(15, 49, "abcdefghijklmnopq");
  rig.con.writeText(12, 64, "Z");
  rig.con.writeText(13, 64, "XY");
  std::string before = rig.con.colour();
  CellGrid screenBefore = rig.con.grid();
  window(rig.ctx, 12, 48, 14, 63, "W+/BG,W+/R", FrameStyle::kDouble);
  EXPECT_EQ(rig.con.colour(), before);
  EXPECT_EQ(rig.con.row(), 13);
  EXPECT_EQ(rig.con.col(), 49);
  EXPECT_EQ(test::rowText(rig.con, 12, 48, 63), "╔══════════════╗");
  EXPECT_EQ(test::rowText(rig.con, 13, 48, 63), "║              ║");
  EXPECT_EQ(test::rowText(rig.con, 14, 48, 63), "╚══════════════╝");
  EXPECT_EQ(rig.con.cell(13, 50).attr, 0x3F);
  // The shadow: row 15 columns 50-64, columns 64-65 of rows 13-15, characters kept.
  for (int c = 50; c <= 64; ++c) EXPECT_EQ(rig.con.cell(15, c), (Cell{static_cast<std::uint8_t>('a' + c - 49), 7}));
  EXPECT_EQ(rig.con.cell(13, 64), (Cell{'X', 7}));
  EXPECT_EQ(rig.con.cell(13, 65), (Cell{'Y', 7}));
  EXPECT_EQ(rig.con.cell(14, 65).attr, 7);
  // Nothing else changed.
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      bool inWindow = r >= 12 && r <= 14 && c >= 48 && c <= 63;
      bool inShadow = (r == 15 && c >= 50 && c <= 65) || (r >= 13 && r <= 15 && (c == 64 || c == 65));
      if (!inWindow && !inShadow) {
        ASSERT_EQ(rig.con.cell(r, c), screenBefore.at(r, c)) << r << "," << c;
      }
    }
  EXPECT_EQ(rig.con.cell(15, 49), (Cell{'a', 0x1F}));
  EXPECT_EQ(rig.con.cell(12, 64), (Cell{'Z', 0x1F}));
}

TEST_F(Toolkit, CfillTakesOneBasedCodes) {
  startUp("N");
  recolourByCodes(rig.con, std::string{3, 5, 2, 4, 0x4E});
  EXPECT_EQ(rig.con.cell(2, 4).attr, 0x4E);
  EXPECT_EQ(rig.con.cell(3, 7).attr, 0x4E);
  EXPECT_EQ(rig.con.cell(4, 4).attr, 0x1F);
  EXPECT_EQ(rig.con.cell(2, 8).attr, 0x1F);
  EXPECT_EQ(rig.con.row(), 0);
}

TEST_F(Toolkit, KeyHintsDrawTheirTextsAndKeepTheColour) {
  startUp("N");
  rig.con.writeText(23, 40, "left over");
  std::string before = rig.con.colour();
  drawMainMenuHints(rig.ctx, "11/07/91");
  EXPECT_EQ(rig.con.colour(), before);
  EXPECT_EQ(test::rowText(rig.con, 22), std::string() + [] {
    std::string rule;
    for (int i = 0; i < kCols; ++i) rule += "─";
    return rule;
  }());
  EXPECT_EQ(test::rowText(rig.con, 23), "  ↑↓ -HIGHLIGHT Option                                              <F1> -HELP  ");
  EXPECT_EQ(test::rowText(rig.con, 24), "  <LETTER>,<Ent> -SELECT Option     VERSION: 11/07/91              <Esc> -QUIT  ");
  EXPECT_EQ(rig.con.cell(23, 2).attr, 0x7E);   // key names yellow on grey
  EXPECT_EQ(rig.con.cell(23, 5).attr, 0x71);   // descriptions blue on grey
  EXPECT_EQ(rig.con.cell(24, 40).attr, 0x71);

  drawHelpExitHints(rig.ctx);  // drawn over the first: nothing of it is left
  EXPECT_EQ(test::rowText(rig.con, 23), std::string(67, ' ') + "<F1>  -HELP  ");
  EXPECT_EQ(test::rowText(rig.con, 24), std::string(67, ' ') + "<Esc> -EXIT  ");
  drawExitHint(rig.ctx);
  EXPECT_EQ(test::rowText(rig.con, 23), std::string(80, ' '));
  drawEditorHints(rig.ctx);
  EXPECT_EQ(test::rowText(rig.con, 23, 0, 25), "  ↑↓ -PREVIOUS/NEXT Field ");
  drawMenuHints(rig.ctx);
  EXPECT_EQ(test::rowText(rig.con, 24, 67, 79), "<Esc> -EXIT  ");
  EXPECT_EQ(rig.con.colour(), before);
}

TEST_F(Toolkit, SaveAndExitStuffsCtrlW) {
  startUp("N");
  rig.con.stuffKeys("abc");
  stuffSaveAndExit(rig.ctx, HotKeyCall{HelpTopic::kSetDefaults, "SV_CADDFRO"});
  EXPECT_EQ(rig.con.keyWait(), keys::kCtrlW);
}

}  // namespace
}  // namespace qz
