// SPDX-License-Identifier: GPL-3.0-or-later
// The console model: colour strings, drawing, conversions and the keyboard queue.
#include <gtest/gtest.h>

#include "console/colour.h"
#include "console/files.h"
#include "console/number_text.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>

namespace qz {
namespace {

TEST(ColourString, PairAttributes) {
  struct Case {
    const char* pair;
    int attr;
  };
  for (Case c : {Case{"W+/B", 31}, {"GR+/BG", 62}, {"N/W", 112}, {"W/N", 7}, {"N/W+", 120}, {"w+/b", 31},
                 {"+W/B", 31}, {"W/B*", 151}, {"RB/GR", 0x65}, {"N", 0}, {"BG/", 3}})
    EXPECT_EQ(colourPairAttribute(c.pair), c.attr) << c.pair;
}

TEST(ColourString, SlotsRules) {
  ColourSetting start;  // "W/N,N/W,N,N,N/W"
  // Enhanced given without unselected: unselected follows it.
  ColourSetting s = applyColourString(start, "W+/B,GR+/BG");
  EXPECT_EQ(s.standard, 31);
  EXPECT_EQ(s.enhanced, 62);
  EXPECT_EQ(s.unselected, 62);
  // A missing enhanced pair keeps enhanced and unselected.
  ColourSetting t = applyColourString(s, "B/W");
  EXPECT_EQ(t.standard, 0x71);
  EXPECT_EQ(t.enhanced, 62);
  EXPECT_EQ(t.unselected, 62);
  // All five given: unselected is its own.
  ColourSetting u = applyColourString(start, "W/N,N/W,N,N,W+/R");
  EXPECT_EQ(u.unselected, 0x4F);
  // The empty string is the start setting.
  EXPECT_EQ(applyColourString(s, ""), ColourSetting{});
  // Reading back gives a string that restores the same setting.
  EXPECT_EQ(applyColourString(start, colourString(u)), u);
}

TEST(NumberText, Conversions) {
  EXPECT_EQ(numberToText(7), "         7");
  EXPECT_EQ(numberToText(7, 2, 0), " 7");
  EXPECT_EQ(numberToText(123, 2, 0), "**");
  EXPECT_EQ(numberToText(-5, 3, 0), " -5");
  EXPECT_EQ(numberToText(2.5, 5, 1), "  2.5");
  EXPECT_EQ(numberToText(2.46, 4, 1), " 2.5");
  EXPECT_EQ(numberText(42), "42");

  struct Case {
    const char* text;
    double value;
  };
  for (Case c : {Case{"12:34:56", 12}, {"", 0}, {"   ", 0}, {"  42", 42}, {"-7x", -7}, {"+3", 3}, {"1.5.2", 1.5},
                 {"12a", 12}, {"a12", 0}, {"-", 0}, {".5", 0.5}})
    EXPECT_DOUBLE_EQ(textToNumber(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(textToNumber(std::string(400, '9')), 0);  // beyond any double
  EXPECT_EQ(numberToText(1e300, 3, 0), "***");
}

TEST(ConsoleDrawing, TextNumbersAndOutputPosition) {
  test::TestRig rig;
  rig.con.setColour("W+/B");
  rig.con.writeText(3, 78, "abc");  // runs off the right edge without wrapping
  EXPECT_EQ(test::rowText(rig.con, 3, 78, 79), "ab");
  EXPECT_EQ(rig.con.cell(3, 78).attr, 31);
  EXPECT_EQ(rig.con.row(), 3);
  EXPECT_EQ(rig.con.col(), 81);
  rig.con.writeText(5, 10, "777");
  rig.con.clearArea(5, 10, 6, 12);
  EXPECT_EQ(test::rowText(rig.con, 5, 10, 12), "   ");
  EXPECT_EQ(rig.con.row(), 5);
  EXPECT_EQ(rig.con.col(), 10);
}

TEST(ConsoleDrawing, FramedBoxes) {
  test::TestRig rig;
  rig.con.box(2, 3, 4, 7, FrameStyle::kSingle);
  EXPECT_EQ(test::rowText(rig.con, 2, 3, 7), "┌───┐");
  EXPECT_EQ(test::rowText(rig.con, 3, 3, 7), "│   │");
  EXPECT_EQ(test::rowText(rig.con, 4, 3, 7), "└───┘");
  EXPECT_EQ(rig.con.row(), 3);
  EXPECT_EQ(rig.con.col(), 4);

  rig.con.box(6, 0, 8, 2, FrameStyle::kDouble);
  EXPECT_EQ(test::rowText(rig.con, 6, 0, 2), "╔═╗");
  EXPECT_EQ(test::rowText(rig.con, 8, 0, 2), "╚═╝");

  // A one-row box is a rule of the top character with no corners; reversed edges swap.
  rig.con.box(10, 9, 10, 5, FrameStyle::kDouble);
  EXPECT_EQ(test::rowText(rig.con, 10, 4, 10), " ═════ ");

  // Any style value but double is single.
  rig.con.box(12, 0, 13, 1, static_cast<FrameStyle>(7));
  EXPECT_EQ(test::rowText(rig.con, 12, 0, 1), "┌┐");

  // Nine characters fill the inside; eight leave it untouched.
  rig.con.writeText(16, 1, "x");
  rig.con.box(15, 0, 17, 2, "12345678");
  EXPECT_EQ(test::rowText(rig.con, 16, 0, 2), "8x4");
  rig.con.box(15, 0, 17, 2, "123456789");
  EXPECT_EQ(test::rowText(rig.con, 16, 0, 2), "894");
}

TEST(ConsoleDrawing, ShadeFrameCoversWholeScreen) {
  test::TestRig rig;
  rig.con.setColour("N/W+");
  rig.con.box(0, 0, kLastRow, kLastCol, std::string(9, '\xB1'));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) ASSERT_EQ(rig.con.cell(r, c), (Cell{0xB1, 0x78})) << r << "," << c;
}

TEST(ConsoleDrawing, SaveRecolourRestore) {
  test::TestRig rig;
  rig.con.writeText(1, 1, "hello");
  ScreenImage image = rig.con.saveScreen(1, 1, 1, 5);
  rig.con.recolour(1, 2, 1, 2, 0x4F);
  EXPECT_EQ(rig.con.cell(1, 2), (Cell{'e', 0x4F}));
  EXPECT_EQ(rig.con.cell(1, 4).attr, 7);
  std::string colourBefore = rig.con.setColour("GR+/B");
  rig.con.clearArea(0, 0, 5, 10);
  rig.con.restoreScreen(image);
  EXPECT_EQ(test::rowText(rig.con, 1, 1, 5), "hello");
  EXPECT_EQ(rig.con.cell(1, 2).attr, 7);
  EXPECT_EQ(rig.con.colour(), "GR+/B,N/W,N/N,N/N,N/W");
  EXPECT_EQ(colourBefore, "W/N,N/W,N/N,N/N,N/W");
}

TEST(ConsoleKeys, QueueStuffingAndWaits) {
  test::TestRig rig;
  rig.terminal.keys("zq");
  rig.con.stuffKeys("ab;");
  EXPECT_EQ(rig.con.keyWait(), 'a');
  EXPECT_EQ(rig.con.keyWait(), 'b');
  EXPECT_EQ(rig.con.keyWait(), keys::kEnter);
  EXPECT_EQ(rig.con.lastKey(), keys::kEnter);
  EXPECT_EQ(rig.con.keyWait(), 'z');  // then the typed keys
  rig.con.stuffKeys("x");
  rig.con.clearKeys();
  EXPECT_EQ(rig.con.keyWait(), 'q');

  // A timed wait with no key gives 0 after the time limit and keeps the last key.
  rig.terminal.timeout();
  double before = rig.clock.now;
  EXPECT_EQ(rig.con.keyWait(25), 0);
  EXPECT_NEAR(rig.clock.now - before, 25, 1e-9);
  EXPECT_EQ(rig.con.lastKey(), 'q');
}

TEST(ConsoleKeys, HotKeyTable) {
  test::TestRig rig;
  int calls = 0;
  rig.con.setHotKey(keys::kF7, [&](const HotKeyCall&) { ++calls; });
  ASSERT_NE(rig.con.hotKey(keys::kF7), nullptr);
  (*rig.con.hotKey(keys::kF7))(HotKeyCall{});
  EXPECT_EQ(calls, 1);
  rig.con.clearHotKey(keys::kF7);
  EXPECT_EQ(rig.con.hotKey(keys::kF7), nullptr);
}

TEST(ConsoleServices, TonesTakeTheirDuration) {
  test::TestRig rig;
  for (int ticks : {0, 1}) {
    double before = rig.clock.now;
    rig.con.tone(600, ticks);
    EXPECT_NEAR(rig.clock.now - before, kTickSeconds, 1e-9) << ticks;
  }
  double before = rig.clock.now;
  rig.con.tone(10, 3);  // below 20 Hz: silence of the same length
  EXPECT_NEAR(rig.clock.now - before, 3 * kTickSeconds, 1e-9);
  ASSERT_EQ(rig.speaker.tones.size(), 2u);
  EXPECT_EQ(rig.speaker.tones[0].hertz, 600);
}

TEST(ConsoleServices, ClockStrings) {
  test::TestRig rig;
  rig.clock.setTime(7, 5, 9.567);
  EXPECT_EQ(rig.con.timeOfDay(), "07:05:09");
  EXPECT_DOUBLE_EQ(rig.con.seconds(), 7 * 3600 + 5 * 60 + 9.56);
  rig.clock.setTime(23, 59, 59.999);
  EXPECT_EQ(rig.con.timeOfDay(), "23:59:59");
}

TEST(ConsoleServices, FileExistsIgnoresCase) {
  PosixFiles files;
  namespace fs = std::filesystem;
  test::TempDir scratch{"qz-files"};
  const fs::path& dir = scratch.path();
  std::ofstream(dir / "sys.cfg") << "x";
  auto found = files.findNoCase("SYS.CFG", dir);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, (dir / "sys.cfg").string());
  EXPECT_EQ(baseName(*found), "sys.cfg");
  EXPECT_FALSE(files.findNoCase("SYS.CF", dir).has_value());
  // A directory of that name is no file.
  std::filesystem::create_directory(dir / "Manual.doc");
  EXPECT_FALSE(files.findNoCase("manual.doc", dir).has_value());
}

}  // namespace
}  // namespace qz
