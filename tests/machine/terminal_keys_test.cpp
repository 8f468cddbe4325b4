// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend's pure units: key decoding, ASCII glyph stand-ins and colour mapping.
#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <clocale>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "machine/ascii_glyphs.h"
#include "machine/cell_style.h"
#include "machine/key_map.h"

namespace qz {
namespace {

// xterm-256color's codes for kLFT5, kRIT5 and kHOM5 (tmux-256color has others).
constexpr ExtendedKeyCodes kXterm{.ctrlLeft = 550, .ctrlRight = 565, .ctrlHome = 540, .ctrlBackspace = 4100};
// Each Ctrl code here is three above xterm's while Ctrl+Backspace stays 4100 in both tables, so a
// result shows which table the decoder used.
constexpr ExtendedKeyCodes kTmux{.ctrlLeft = 553, .ctrlRight = 568, .ctrlHome = 543, .ctrlBackspace = 4100};

// A result of 0 means the decoder ignores the code: the keypad centre, the mouse, F20 and shifted
// Left all give 0. KEY_A1 and KEY_C1 share Home and End with KEY_HOME and KEY_END, and KEY_F(2)
// and KEY_F(10) are expected to give -1 and -9.
TEST(KeyDecoding, CursesKeysGiveTheKeyTable) {
  struct Case { int curses; int key; };
  for (Case c : {Case{KEY_UP, keys::kUp}, {KEY_DOWN, keys::kDown}, {KEY_LEFT, keys::kLeft}, {KEY_RIGHT, keys::kRight},
                 {KEY_HOME, keys::kHome}, {KEY_END, keys::kEnd}, {KEY_PPAGE, keys::kPgUp}, {KEY_NPAGE, keys::kPgDn},
                 {KEY_IC, keys::kIns}, {KEY_DC, keys::kDel}, {KEY_BACKSPACE, keys::kBackspace},
                 {KEY_BTAB, keys::kShiftTab}, {KEY_ENTER, keys::kEnter}, {KEY_F(1), keys::kF1}, {KEY_F(7), keys::kF7},
                 {KEY_F(2), -1}, {KEY_F(10), -9}, {KEY_A1, keys::kHome}, {KEY_C1, keys::kEnd},
                 {550, keys::kCtrlLeft}, {565, keys::kCtrlRight}, {540, keys::kCtrlHome}, {4100, keys::kCtrlBackspace},
                 {KEY_B2, 0}, {KEY_MOUSE, 0}, {KEY_F(20), 0}, {KEY_SLEFT, 0}})
    EXPECT_EQ(keyFromCursesCode(c.curses, kXterm), c.key) << keyname(c.curses);
}

// The lookup goes only through the table passed in, so 550 decodes under kXterm but gives 0 under
// kTmux.
TEST(KeyDecoding, ControlKeyCodesComeFromTheTerminalTypeNotFromConstants) {
  EXPECT_EQ(keyFromCursesCode(553, kTmux), keys::kCtrlLeft);
  EXPECT_EQ(keyFromCursesCode(550, kTmux), 0);  // xterm's Ctrl+Left code means nothing under tmux
  EXPECT_EQ(keyFromCursesCode(543, kTmux), keys::kCtrlHome);
  EXPECT_EQ(keyFromCursesCode(KEY_LEFT, ExtendedKeyCodes{}), keys::kLeft);  // unset codes (-1) match nothing
}

// Bytes as typed, one write after another: characters in code page 437 give their codes,
// anything else is dropped, and an unfinished character never swallows the next key.
TEST(KeyDecoding, TypedBytesBecomeCharactersByTheLocale) {
  // The decoder reads multibyte input by LC_CTYPE, so the cases below need a UTF-8 locale; the
  // test sets "C" back before its last check.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> keys;
  };
  // Each case's bytes are fed one at a time, and the expected numbers are code page 437 codes, so
  // e acute gives 130 and not its Unicode value.
  const Case cases[] = {
      {"ASCII", "aY ", {'a', 'Y', ' '}},
      {"e acute whole", "\xC3\xA9", {130}},
      {"u umlaut, pound, n tilde", "\xC3\xBC\xC2\xA3\xC3\xB1", {129, 156, 164}},
      {"0xFF and 0x80 alone", "\xFF\x80y", {'y'}},
      {"a lone lead byte broken off by a letter", "\xC3y", {'y'}},
      {"a lone lead byte broken off by Esc", "\xC3\x1B", {keys::kEsc}},
      {"a four-byte emoji", "\xF0\x9F\x98\x80n", {'n'}},
      {"a character code page 437 lacks", "\xE2\x82\xACn", {'n'}},
  };
  // A fresh TypedText for each case keeps a half-read character from one case out of the next.
  for (const Case& c : cases) {
    TypedText typed;
    std::vector<int> keys;
    // The cast to unsigned char makes a byte such as 0xC3 reach add() as 195 and not as a negative
    // int.
    for (char byte : c.bytes)
      if (std::optional<char32_t> ch = typed.add(static_cast<unsigned char>(byte)))
        if (int key = keyFromCharacter(*ch); key != 0) keys.push_back(key);
    EXPECT_EQ(keys, c.keys) << c.what;
  }
  TypedText typed;
  // add() returns nothing until a sequence is complete, so a lead byte on its own yields no key
  // yet.
  EXPECT_FALSE(typed.add(0xC3).has_value()) << "half a character waits for the rest";
  // reset() drops the waiting lead byte, which turns the following 0xA9 into a continuation byte
  // with no lead.
  typed.reset();  // a key came between
  EXPECT_FALSE(typed.add(0xA9).has_value()) << "a stray continuation byte is dropped";
  // Under the "C" locale even a single high byte such as 0xE9 gives no character, and this line
  // also restores the locale for later tests.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_FALSE(TypedText().add(0xE9).has_value()) << "no character above ASCII in the C locale";
}

// Control characters map to editing keys: 8 gives Ctrl+Backspace, 127 gives Backspace, 10 and 13
// both give Enter, and 3 gives PgDn. Non-ASCII characters give their code page 437 code (U+00F7
// gives 246). An arrow, the euro sign, an emoji and 0 all give 0.
TEST(KeyDecoding, TypedCharacters) {
  struct Case { char32_t typed; int key; };
  for (Case c : {Case{8, keys::kCtrlBackspace}, {127, keys::kBackspace}, {10, keys::kEnter}, {13, keys::kEnter},
                 {9, keys::kTab}, {27, keys::kEsc}, {3, keys::kPgDn}, {21, keys::kCtrlU}, {23, keys::kCtrlW},
                 {25, keys::kCtrlY}, {20, keys::kCtrlT}, {'a', 'a'}, {'Y', 'Y'}, {' ', ' '}, {'~', '~'},
                 {U'\u00F7', 246}, {U'\u00A0', 255}, {U'\u2592', 177}, {U'\u00E9', 130}, {U'\u2550', 205},
                 {U'\u2191', 0}, {U'\u20AC', 0}, {U'\U0001F600', 0}, {0, 0}})
    EXPECT_EQ(keyFromCharacter(c.typed), c.key) << static_cast<unsigned>(c.typed);
}

// The acs flag marks ch as a key of curses' alternate character set rather than a literal letter.
// Single and double lines share one key (196 and 205 both give 'q'). Accented letters fall back to
// a plain literal (130 gives 'e', 156 gives 'L').
TEST(AsciiGlyphs, LineDrawingShadesAndSigns) {
  struct Case { int code; AsciiGlyph glyph; };
  for (Case c : {Case{196, {'q', true}}, {205, {'q', true}}, {179, {'x', true}}, {186, {'x', true}},
                 {218, {'l', true}}, {201, {'l', true}}, {191, {'k', true}}, {187, {'k', true}},
                 {192, {'m', true}}, {200, {'m', true}}, {217, {'j', true}}, {188, {'j', true}},
                 {202, {'v', true}}, {203, {'w', true}}, {204, {'t', true}}, {185, {'u', true}}, {206, {'n', true}},
                 {177, {'a', true}}, {176, {'a', true}}, {219, {'0', true}}, {24, {'-', true}}, {25, {'.', true}},
                 {246, {'/', false}}, {255, {' ', false}}, {0, {' ', false}}, {'A', {'A', false}},
                 {130, {'e', false}}, {156, {'L', false}}, {248, {'f', true}}})
    EXPECT_EQ(asciiGlyph(static_cast<std::uint8_t>(c.code)), c.glyph) << c.code;
}

// Checks all 256 codes, so no code can leave a control byte or a high byte on an ASCII-only
// terminal.
TEST(AsciiGlyphs, EveryCodeHasAPrintableStandIn) {
  // These are the only characters allowed as alternate-character-set keys; any glyph with acs set
  // must be one of them.
  constexpr std::string_view kAcsKeys = "lmkjtuvwqxn0a-.+,{gzyf";
  for (int code = 0; code < 256; ++code) {
    AsciiGlyph glyph = asciiGlyph(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(glyph.ch >= ' ' && glyph.ch <= '~') << code;
    if (glyph.acs) {
      EXPECT_NE(kAcsKeys.find(glyph.ch), std::string_view::npos) << code;
    }
  }
}

// PC colour numbers and curses colour numbers swap bits 0 and 2. PC 3 (bits 0 and 1) becomes
// curses 6, and PC 6 becomes curses 3; green, magenta, black and white stay where they are.
TEST(CellStyles, PcColoursSwapRedAndBlueForCurses) {
  const int expected[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                           COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(cursesColour(pc), expected[pc]) << pc;
}

// The attribute byte is read as foreground in bits 0-2, brightness in bit 3 (adding 8 to the
// curses colour), background in bits 4-6 and blink in bit 7. Bit 7 does not change the pair, so 16
// foregrounds times 8 backgrounds give the 128 distinct pairs checked below.
TEST(CellStyles, SixteenColoursGiveEveryCombinationItsOwnPair) {
  std::set<std::pair<int, int>> seen;
  for (int attr = 0; attr < 256; ++attr) {
    CellStyle style = cellStyle(static_cast<std::uint8_t>(attr), Palette::kSixteen);
    ASSERT_GE(style.pair, 1);
    ASSERT_LE(style.pair, pairCount(Palette::kSixteen));
    PairColours colours = pairColours(style.pair, Palette::kSixteen);
    EXPECT_EQ(colours.foreground, cursesColour(attr & 7) + (attr & 8)) << attr;
    EXPECT_EQ(colours.background, cursesColour((attr >> 4) & 7)) << attr;
    EXPECT_EQ(style.blink, attr >= 128) << attr;
    EXPECT_FALSE(style.bold || style.reverse || style.blank) << attr;
    seen.insert({colours.foreground, colours.background});
  }
  EXPECT_EQ(seen.size(), 128u);
  // 31 is 0x1F: foreground 7 plus bright 8 gives 15, and background 1 gives COLOR_BLUE after the
  // swap.
  EXPECT_EQ(pairColours(cellStyle(31, Palette::kSixteen).pair, Palette::kSixteen).foreground, 15);  // W+/B
  EXPECT_EQ(pairColours(cellStyle(31, Palette::kSixteen).pair, Palette::kSixteen).background, COLOR_BLUE);
}

// With eight colours, brightness moves from the foreground colour into bold, and pair 0 is never
// used.
TEST(CellStyles, EightColoursUseBoldForBrightAndNeverPairZero) {
  for (int attr = 0; attr < 256; ++attr) {
    CellStyle style = cellStyle(static_cast<std::uint8_t>(attr), Palette::kEight);
    ASSERT_GE(style.pair, 1) << attr;
    ASSERT_LE(style.pair, pairCount(Palette::kEight)) << attr;
    PairColours colours = pairColours(style.pair, Palette::kEight);
    // A blank cell is exempt from the colour checks, because its pair need not carry the
    // attribute's foreground.
    if (style.blank) continue;
    EXPECT_EQ(colours.foreground, cursesColour(attr & 7)) << attr;
    EXPECT_EQ(colours.background, cursesColour((attr >> 4) & 7)) << attr;
    EXPECT_EQ(style.bold, (attr & 8) != 0) << attr;
  }
  // Attribute 0, black on black, comes back blank, but its pair still gives a black background.
  CellStyle blackOnBlack = cellStyle(0x00, Palette::kEight);
  EXPECT_TRUE(blackOnBlack.blank);
  EXPECT_EQ(pairColours(blackOnBlack.pair, Palette::kEight).background, COLOR_BLACK);
}

// In monochrome every style uses pair 0. Per these cases, a lit background gives reverse, a bright
// foreground gives bold, a blue foreground gives underline, and a foreground equal to the
// background gives blank; 0x77 is both reverse and blank.
TEST(CellStyles, MonochromeShowsLitBackgroundsReversed) {
  struct Case { int attr; bool reverse, bold, underline, blank; };
  for (Case c : {Case{0x78, true, false, false, false},   // N/W+: the shade screen and most windows
                 {0x70, true, false, false, false},       // N/W
                 {0x07, false, false, false, false},      // W/N
                 {0x0F, false, true, false, false},       // W+/N
                 {0x01, false, false, true, false},       // B/N
                 {0x00, false, false, false, true},       // N/N
                 {0x77, true, false, false, true}}) {
    CellStyle style = cellStyle(static_cast<std::uint8_t>(c.attr), Palette::kMonochrome);
    EXPECT_EQ(style.reverse, c.reverse) << c.attr;
    EXPECT_EQ(style.bold, c.bold) << c.attr;
    EXPECT_EQ(style.underline, c.underline) << c.attr;
    EXPECT_EQ(style.blank, c.blank) << c.attr;
    EXPECT_EQ(style.pair, 0) << c.attr;
  }
}

// In these cases sixteen colours need 16 in the second argument and 256 in the third. With 64 in
// the third the result is eight colours even for 16, and 32 gives monochrome. false in the first
// argument gives monochrome whatever the counts.
TEST(CellStyles, PaletteFollowsTheTerminalsCapabilities) {
  EXPECT_EQ(choosePalette(true, 256, 65536), Palette::kSixteen);
  EXPECT_EQ(choosePalette(true, 16, 256), Palette::kSixteen);
  EXPECT_EQ(choosePalette(true, 8, 64), Palette::kEight);
  EXPECT_EQ(choosePalette(true, 16, 64), Palette::kEight);
  EXPECT_EQ(choosePalette(true, 8, 32), Palette::kMonochrome);
  EXPECT_EQ(choosePalette(false, 256, 65536), Palette::kMonochrome);
}

}  // namespace
}  // namespace qz
