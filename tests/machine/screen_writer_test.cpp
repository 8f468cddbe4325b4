// SPDX-License-Identifier: GPL-3.0-or-later
// The screen writer: the bytes it sends for a change of grid, per terminal capability set.
#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/cell_grid.h"
#include "machine/cell_style.h"
#include "machine/screen_writer.h"
#include "machine/terminfo_caps.h"

namespace qz {
namespace {

// xterm-256color's capabilities, as terminfo gives them.
TerminalCaps xtermCaps() {
  TerminalCaps caps;
  caps.cup = "\033[%i%p1%d;%p2%dH";
  caps.hpa = "\033[%i%p1%dG";
  caps.vpa = "\033[%i%p1%dd";
  caps.cuf = "\033[%p1%dC";
  caps.cub = "\033[%p1%dD";
  caps.cuu = "\033[%p1%dA";
  caps.cud = "\033[%p1%dB";
  caps.cuf1 = "\033[C";
  caps.cub1 = "\b";
  caps.cuu1 = "\033[A";
  caps.cud1 = "\n";
  caps.cr = "\r";
  caps.clear = "\033[H\033[2J";
  caps.ech = "\033[%p1%dX";
  caps.el = "\033[K";
  caps.sgr0 = "\033(B\033[m";
  caps.bold = "\033[1m";
  caps.blink = "\033[5m";
  caps.rev = "\033[7m";
  caps.smul = "\033[4m";
  caps.setaf = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  caps.setab = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  caps.civis = "\033[?25l";
  caps.cnorm = "\033[?12l\033[?25h";
  caps.smacs = "\033(0";
  caps.rmacs = "\033(B";
  caps.acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  caps.bce = true;
  caps.autoWrap = true;
  caps.palette = Palette::kSixteen;
  caps.utf8 = true;
  return caps;
}

constexpr std::uint8_t kWhiteOnBlue = 0x1F;    // bright white on blue: SGR 97;44
constexpr std::uint8_t kYellowOnRed = 0x4E;    // yellow (bright brown) on red: SGR 93;41
constexpr std::uint8_t kYellowOnGrey = 0x7E;   // SGR 93;47
constexpr std::uint8_t kGreyOnBlue = 0x17;     // SGR 37;44

struct Paint {
  int row, col;
  std::string text;  // code-page-437 bytes
  std::uint8_t attr;
};

void paint(CellGrid& grid, const std::vector<Paint>& paints) {
  for (const Paint& p : paints)
    for (std::size_t i = 0; i < p.text.size(); ++i)
      grid.at(p.row, p.col + static_cast<int>(i)) = {static_cast<std::uint8_t>(p.text[i]), p.attr};
}

// A writer whose terminal shows a blank bright-white-on-blue screen with `before` on it,
// the cursor hidden; after that first update the pen is white on blue and the cursor
// stands after the last cell written (at the top left when nothing was).
struct WriterRig {
  explicit WriterRig(const std::vector<Paint>& before = {}, TerminalCaps caps = xtermCaps()) : writer(std::move(caps)) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) grid.at(r, c) = {' ', kWhiteOnBlue};
    paint(grid, before);
    writer.forgetScreen(kRows, kCols);
    first = writer.update(grid, false, 0, 0);
  }
  std::string change(const std::vector<Paint>& after) {
    paint(grid, after);
    return writer.update(grid, false, 0, 0);
  }
  ScreenWriter writer;
  CellGrid grid;
  std::string first;
};

TEST(ScreenWriter, ChangesBecomeTheShortestBytes) {
  struct Case {
    const char* what;
    std::vector<Paint> before, after;
    std::string bytes;
  };
  const Case cases[] = {
      {"nothing changed", {}, {{3, 3, " ", kWhiteOnBlue}}, ""},
      {"one cell: an address beats row and column moves", {}, {{5, 10, "X", kWhiteOnBlue}}, "\033[6;11HX"},
      {"a run in another colour", {}, {{3, 20, "HELLO", kYellowOnRed}}, "\033[4;21H\033[93;41mHELLO"},
      {"down by newlines and across blanks in the pen's colour", {}, {{3, 2, "HELLO", kYellowOnRed}},
       "\n\n\n  \033[93;41mHELLO"},
      {"two runs on a row: down by newlines, across by column address", {},
       {{2, 0, "AB", kWhiteOnBlue}, {2, 40, "CD", kWhiteOnBlue}}, "\n\nAB\033[41GCD"},
      {"a short gap in the pen's colour is written over", {},
       {{2, 0, "AB", kWhiteOnBlue}, {2, 4, "CD", kWhiteOnBlue}}, "\n\nAB  CD"},
      {"a gap in another colour is stepped over", {},
       {{2, 0, "AB", kYellowOnRed}, {2, 4, "CD", kYellowOnRed}}, "\n\n\033[93;41mAB\033[5GCD"},
      {"trailing blanks erased", {}, {{4, 10, "NAME                ", kYellowOnRed}},
       "\033[5;11H\033[93;41mNAME\033[16X"},
      {"four trailing blanks are cheaper written", {}, {{4, 10, "NAME    ", kYellowOnRed}},
       "\033[5;11H\033[93;41mNAME    "},
      {"blanks to the end of the row erased with one erase-line", {}, {{4, 70, "          ", kYellowOnRed}},
       "\033[5;71H\033[93;41m\033[K"},
      {"the attribute is reused by the next run", {},
       {{8, 28, "ABCDEF", kYellowOnRed}, {9, 28, "ABCDEF", kYellowOnRed}},
       "\033[9;29H\033[93;41mABCDEF\n\033[6DABCDEF"},
      {"only the colour that differs is set", {}, {{1, 0, "A", kYellowOnRed}, {1, 1, "B", kYellowOnGrey}},
       "\n\033[93;41mA\033[47mB"},
      {"a move to another row writes over that row's cells", {{3, 1, "xy", kWhiteOnBlue}},
       {{2, 0, "A", kWhiteOnBlue}, {3, 3, "B", kWhiteOnBlue}}, "\033[A\rA\nxyB"},
      {"after the last column the next glyph wraps to the next row", {},
       {{5, 79, "X", kWhiteOnBlue}, {6, 0, "Y", kWhiteOnBlue}}, "\033[6;80HXY"},
      {"after the last column the cursor is addressed again", {},
       {{5, 79, "X", kWhiteOnBlue}, {6, 1, "Y", kWhiteOnBlue}}, "\033[6;80HX\033[7;2HY"},
      {"glyphs in UTF-8", {}, {{1, 0, "\xC9\xCD\xB1\xF6", kWhiteOnBlue}}, "\n\u2554\u2550\u2592\u00F7"},
  };
  for (const Case& c : cases) {
    WriterRig rig(c.before);
    EXPECT_EQ(rig.change(c.after), c.bytes) << c.what;
    EXPECT_EQ(rig.change({}), "") << c.what << ": a second update with no change sends nothing";
  }
}

TEST(ScreenWriter, AHighlightMoveSetsOneColourByStartingWithTheRowInThePensColour) {
  const std::string plain = " A - ADDITION          ", lit = " B - SUBTRACTION       ";
  // In a window whose right frame stands at column 50; the frame is written last, so the
  // pen is white on blue and the cursor after the frame on row 5.
  WriterRig rig({{4, 27, plain + "\xBA", kWhiteOnBlue}, {5, 27, lit, kYellowOnGrey}, {5, 50, "\xBA", kWhiteOnBlue}});
  auto down = [&] { return rig.change({{4, 27, plain, kYellowOnGrey}, {5, 27, lit, kWhiteOnBlue}}); };
  auto up = [&] { return rig.change({{4, 27, plain, kWhiteOnBlue}, {5, 27, lit, kYellowOnGrey}}); };
  EXPECT_EQ(down(), "\033[28G B - SUBTRACTION\033[7X\033[5;28H\033[93;47m A - ADDITION\033[10X");
  EXPECT_EQ(up(), "\n\033[28G B - SUBTRACTION\033[7X\033[5;28H\033[97;44m A - ADDITION\033[10X");
  EXPECT_EQ(down(), "\n\033[28G B - SUBTRACTION\033[7X\033[5;28H\033[93;47m A - ADDITION\033[10X");
}

TEST(ScreenWriter, FirstUpdateClearsInTheCommonestBlankOnlyWhenTheTerminalIsExactlyTheGridsSize) {
  WriterRig rig;
  EXPECT_EQ(rig.first, "\033[?25l\033(B\033[0;97;44m\033[H\033[2J");

  CellGrid grid = rig.grid;
  rig.writer.forgetScreen(30, 100);  // a bigger terminal: the clear keeps its own colours outside the grid
  std::string repaint = rig.writer.update(grid, false, 0, 0);
  EXPECT_TRUE(repaint.starts_with("\033(B\033[m\033[H\033[2J")) << repaint.substr(0, 20);
  EXPECT_NE(repaint.find("\033[97;44m\033[80X"), std::string::npos) << "blank rows erased in their colour";
  EXPECT_EQ(repaint.find("\033[K"), std::string::npos) << "no erasing past the grid's last column";
}

// In a larger terminal the grid stands in the middle: every move lands at the offset, and
// after the grid's last column the cursor is placed again unless that column is the
// terminal's last one.
TEST(ScreenWriter, ALargerTerminalGetsTheGridCentredAndNoWrapAtTheGridsEdge) {
  struct Case {
    int rows, cols;
    std::string bytes;
  };
  const Case cases[] = {
      {25, 80, "\033[6;80HXY\n\n\rZ"},
      {30, 80, "\033[8;80HXY\n\n\rZ"},
      {25, 81, "\033[6;80HX\033[7;1HY\n\n\rZ"},
      {30, 100, "\033[8;90HX\033[9;11HY\n\n\bZ"},  // a carriage return would leave the grid
      {60, 200, "\033[23;140HX\033[24;61HY\n\n\bZ"},
  };
  for (const Case& c : cases) {
    WriterRig rig;
    rig.writer.forgetScreen(c.rows, c.cols);
    rig.writer.update(rig.grid, false, 0, 0);
    EXPECT_EQ(rig.change({{5, 79, "X", kWhiteOnBlue}, {6, 0, "Y", kWhiteOnBlue}, {8, 0, "Z", kWhiteOnBlue}}), c.bytes)
        << c.rows << "x" << c.cols;
  }
}

// Terminal columns past 1023 (a window that wide, or COLUMNS set so): every row still gets an
// address of its own, one row's never standing in for another's.
TEST(ScreenWriter, VeryWideTerminalsGetTheRightRowInEveryAddress) {
  WriterRig rig;
  rig.writer.forgetScreen(kRows, 2100);
  rig.writer.update(rig.grid, false, 0, 0);
  EXPECT_EQ(rig.change({{4, 79, "X", kWhiteOnBlue}}), "\033[5;1090HX");
  EXPECT_EQ(rig.change({{5, 79, "Y", kWhiteOnBlue}}), "\033[6;1090HY");
}

TEST(ScreenWriter, CursorIsShownWhereAskedAndHiddenOtherwise) {
  WriterRig rig;
  EXPECT_EQ(rig.writer.update(rig.grid, true, 10, 5), "\033[11;6H\033[?12l\033[?25h");
  EXPECT_EQ(rig.writer.update(rig.grid, true, 10, 5), "");
  EXPECT_EQ(rig.writer.update(rig.grid, true, 10, 7), "  ") << "two blanks are shorter than a move";
  EXPECT_EQ(rig.writer.update(rig.grid, false, 10, 7), "\033[?25l");
  EXPECT_EQ(rig.writer.update(rig.grid, true, 30, 0), "") << "a cursor off the grid stays hidden";
}

TEST(ScreenWriter, EightColoursShowBrightAsBoldAndResetToDropIt) {
  TerminalCaps caps = xtermCaps();
  caps.palette = Palette::kEight;
  caps.setaf = "\033[3%p1%dm";
  caps.setab = "\033[4%p1%dm";
  WriterRig rig({}, caps);
  EXPECT_EQ(rig.first, "\033[?25l\033(B\033[0;1;37;44m\033[H\033[2J") << "bold does not show on a blank";
  EXPECT_EQ(rig.change({{0, 0, "A", kGreyOnBlue}}), "\033(B\033[0;37;44mA");
}

TEST(ScreenWriter, WithoutUtf8LinesComeFromTheLineDrawingSet) {
  TerminalCaps caps = xtermCaps();
  caps.utf8 = false;
  WriterRig rig({}, caps);
  EXPECT_EQ(rig.change({{1, 0, "\xDA\xC4" "A\xB1", kWhiteOnBlue}}), "\n\033(0lq\033(BA\033(0a");
  caps.acsc.clear();  // no line-drawing set: ASCII look-alikes
  WriterRig plain({}, caps);
  EXPECT_EQ(plain.change({{1, 0, "\xDA\xC4" "A\xB1", kWhiteOnBlue}}), "\n+-A:");
}

TEST(ScreenWriter, WhereTheLastCellScrollsItIsNeverWritten) {
  TerminalCaps caps = xtermCaps();
  caps.lastCellScrolls = true;
  WriterRig rig({}, caps);
  EXPECT_EQ(rig.change({{24, 79, "X", kWhiteOnBlue}}), "");
  EXPECT_EQ(rig.change({{24, 78, "AB", kWhiteOnBlue}}), "\033[25;79HA");
}

TEST(ScreenWriter, NoticeClearsInPlainColoursAndTheNextUpdateDrawsEverything) {
  WriterRig rig({{3, 3, "TEXT", kYellowOnRed}});
  EXPECT_EQ(rig.writer.notice("Too small"), "\033(B\033[m\033[H\033[2JToo small");
  EXPECT_EQ(rig.writer.notice("Too small"), "") << "it shows already";
  std::string again = rig.writer.update(rig.grid, false, 0, 0);
  EXPECT_EQ(again, "\033[97;44m\033[H\033[2J\033[4;4H\033[93;41mTEXT");
  EXPECT_EQ(rig.writer.restoreSequence(), "\033(B\033[m\033[?12l\033[?25h");
  rig.writer.forgetTerminal(kRows, kCols);  // another program has used the terminal
  EXPECT_EQ(rig.writer.update(rig.grid, false, 0, 0),
            "\033[?25l\033(B\033[0;97;44m\033[H\033[2J\033[4;4H\033[93;41mTEXT");
}

// A terminal type's capabilities from its terminfo entry (not a terminal: the fd is -1).
std::optional<TerminalCaps> terminfoCaps(const char* type, bool wantColours, bool utf8) {
  int error = 0;
  if (setupterm(type, -1, &error) != OK) return std::nullopt;
  TerminalCaps caps = loadTerminalCaps(wantColours, utf8, nullptr);
  del_curterm(cur_term);
  return caps;
}

TEST(ScreenWriter, TerminfoGivesTheSameCapabilities) {
  std::optional<TerminalCaps> loaded = terminfoCaps("xterm-256color", true, true);
  ASSERT_TRUE(loaded.has_value());
  TerminalCaps expected = xtermCaps();
  EXPECT_EQ(loaded->cup, expected.cup);
  EXPECT_EQ(loaded->setaf, expected.setaf);
  EXPECT_EQ(loaded->ech, expected.ech);
  EXPECT_EQ(loaded->sgr0, expected.sgr0);
  EXPECT_EQ(loaded->acsc, expected.acsc);
  EXPECT_EQ(loaded->cud1, "") << "a newline that may return the carriage is no move down";
  EXPECT_TRUE(loaded->bce);
  EXPECT_TRUE(loaded->autoWrap);
  EXPECT_FALSE(loaded->lastCellScrolls);
  EXPECT_EQ(loaded->palette, Palette::kSixteen);
  EXPECT_EQ(terminfoCaps("xterm-256color", false, true)->palette, Palette::kMonochrome);

  std::optional<TerminalCaps> mono = terminfoCaps("xterm-mono", true, false);
  ASSERT_TRUE(mono.has_value());
  EXPECT_EQ(mono->palette, Palette::kMonochrome);
  EXPECT_FALSE(mono->bce);
  EXPECT_EQ(mono->smacs, "\016");
}

}  // namespace
}  // namespace qz
