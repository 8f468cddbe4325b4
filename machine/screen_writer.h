// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that makes terminal output: turns the cell grid into the fewest bytes
// that bring the terminal from what it shows now to the grid. Pure: it knows the
// terminal only through its capabilities and never touches a device.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell_grid.h"
#include "machine/cell_style.h"

namespace qz {

static_assert(sizeof(Cell) == 2, "rows of cells are compared as bytes");

// What the writer knows of the terminal: terminfo strings by their terminfo names (empty
// when the terminal lacks one; parameterised ones are terminfo formats) and flags.
struct TerminalCaps {
  std::string cup, hpa, vpa;          // absolute cursor moves
  std::string cuf, cub, cuu, cud;     // relative moves by n
  std::string cuf1, cub1, cuu1, cud1; // relative moves by one (cud1 only if it is no newline that returns)
  std::string cr;
  std::string clear, ech, el;
  std::string sgr0, bold, blink, rev, smul, setaf, setab;
  std::string civis, cnorm;
  std::string smacs, rmacs, acsc;     // line-drawing set and its map
  bool bce = false;                   // erasing paints the current background colour
  bool autoWrap = false;              // am: a glyph after the last column goes on at the next row
  bool lastCellScrolls = false;       // writing the bottom-right cell scrolls (am without xenl)
  Palette palette = Palette::kMonochrome;
  bool utf8 = true;                   // glyphs as UTF-8; otherwise ASCII and the line-drawing set
};

class ScreenWriter {
 public:
  explicit ScreenWriter(TerminalCaps caps);

  // The bytes that make the terminal show `grid` and the cursor (hidden, or at row/col);
  // empty when it shows that already. Attributes stay as the last cell left them.
  std::string update(const CellGrid& grid, bool cursorShown, int row, int col);
  // Forgets what the terminal shows (new, resized or overwritten): the next update clears
  // it and draws every cell. The grid goes in the middle of a terminal of that size (half
  // the spare rows and columns before it, rounded down), with the margin in the
  // terminal's default colours; only at exactly 80 x 25 does the clear paint the grid's
  // commonest background.
  void forgetScreen(int terminalRows, int terminalCols);
  // Forgets the attributes, character set and cursor visibility as well (another program
  // has used the terminal).
  void forgetTerminal(int terminalRows, int terminalCols);
  // A plain-text notice at the top left of a cleared screen, cursor hidden (nothing when
  // the same notice is showing already); the screen is forgotten, so the next update
  // draws it whole.
  std::string notice(std::string_view text);
  // The bytes that give the terminal back plain attributes, the normal character set and a
  // visible cursor, whatever state it is in.
  std::string restoreSequence() const;

 private:
  // How a canonical attribute shows: colours (curses numbers, -1 the terminal's default)
  // and video attributes.
  struct Pen {
    std::int8_t fg = -1, bg = -1;
    bool bold = false, blink = false, reverse = false, underline = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  struct Glyph {
    char bytes[4] = {};  // UTF-8 of one character: at most 3 bytes here
    std::uint8_t size = 0;
    bool lineDrawing = false;
    std::string_view text() const { return {bytes, size}; }
  };
  struct Position {
    int row, col;
    friend bool operator==(const Position&, const Position&) = default;
  };
  // A parameterised capability with a small cache of its expansions (terminfo formats
  // are slow to interpret, and the same moves and colours come back all the time).
  class Parameterised {
   public:
    Parameterised() = default;
    Parameterised(std::string format, int cacheSize);
    bool empty() const { return format_.empty(); }
    const std::string& operator()(int value) const;
    const std::string& operator()(int row, int col) const;  // a cursor address
   private:
    struct Entry {
      std::int64_t key = -1;
      std::string text;
    };
    const std::string& made(std::int64_t key, int first, int second) const;
    std::string format_;
    mutable std::vector<Entry> cache_;  // direct-mapped: key modulo its size
  };
  // A cell as shown: display code in bits 0-7, canonical attribute in bits 8-15. Display
  // code 0 does not occur (code 0 shows as a blank), so key 0 marks a cell not known.
  using Key = std::uint16_t;
  using RowKeys = std::array<Key, kCols>;
  static constexpr Key kUnknown = 0;

  void buildStyles();
  void buildGlyphs();
  Key keyOf(const Cell& cell) const;
  static Key makeKey(int code, int attr) { return static_cast<Key>(code | attr << 8); }
  static int keyCode(Key key) { return static_cast<int>(key & 0xFF); }
  static int keyAttr(Key key) { return static_cast<int>(key >> 8); }
  bool erasable(int attr) const;
  Key& shown(int row, int col) { return shown_[static_cast<std::size_t>(row * kCols + col)]; }
  Key shown(int row, int col) const { return shown_[static_cast<std::size_t>(row * kCols + col)]; }

  void repaintStart(const CellGrid& grid);
  void startInThePensColour(std::vector<int>& rows, const std::array<RowKeys, kRows>& want) const;
  void drawRow(int row, const RowKeys& want);
  int eraseRun(int row, int col, const RowKeys& want);
  void writeCell(int row, int col, Key key);
  void moveTo(int row, int col);
  std::string bestMove(std::optional<Position> from, Position to) const;
  std::optional<std::string> rowMove(int fromRow, int row) const;
  std::optional<std::string> columnMove(Position from, int col) const;
  std::optional<std::string> rewritten(Position from, int col) const;
  void usePen(const Pen& pen);
  void useLineDrawing(bool on);
  void hideCursor();

  TerminalCaps caps_;
  Parameterised cup_, hpa_, vpa_, cuf_, cub_, cuu_, cud_, ech_, setaf_, setab_;
  std::array<Pen, 256> pens_{};
  std::array<bool, 256> blank_{};  // the attribute shows every character as a blank
  std::array<std::uint8_t, 256> canonical_{};
  std::array<Glyph, 256> glyphs_{};
  std::array<std::uint8_t, 256> displayCode_{};

  std::vector<Key> shown_;           // what each cell shows now
  CellGrid lastGrid_;                // the grid of the last update: rows equal to it need no look
  bool screenKnown_ = false;
  int terminalRows_ = kRows, terminalCols_ = kCols;
  int top_ = 0, left_ = 0;      // the terminal's row and column of the grid's top left
  bool exactSize_ = true;       // the terminal is the grid's size
  bool atRightEdge_ = true;     // the grid's last column is the terminal's
  bool atCorner_ = true;        // the grid's bottom right cell is the terminal's
  std::optional<Pen> pen_;           // the attributes the terminal writes with; unknown at first
  std::optional<bool> lineDrawing_;  // whether the line-drawing set is on
  std::optional<Position> cursor_;   // where the cursor is, in grid positions
  std::optional<Position> wrapsTo_;  // where a glyph goes after one in the last column
  std::optional<bool> cursorVisible_;
  std::optional<std::string> noticeShown_;  // the notice on the screen, until the next update
  std::string out_;
};

}  // namespace qz
