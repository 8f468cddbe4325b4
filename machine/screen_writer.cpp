// SPDX-License-Identifier: GPL-3.0-or-later
// Grid diff to terminal bytes: cheapest cursor moves, attribute changes only where the
// attribute differs, erasing of blank runs, glyphs as UTF-8 or from the line-drawing set.
#include "machine/screen_writer.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "console/cp437.h"
#include "machine/ascii_glyphs.h"

namespace qz {
namespace {

constexpr char kBlank = ' ';

// Terminfo padding ($<5>, $<2*/>) is for terminals that need delays; modern ones do not,
// and written out it would show as text.
std::string withoutPadding(std::string text) {
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    std::size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    text.erase(at, end - at + 1);
  }
  return text;
}

// The parameters of a select-graphic-rendition sequence ESC [ params m at the end of
// `piece`, and where it starts; npos when the piece does not end with one.
std::size_t sgrTail(std::string_view piece, std::string_view& params) {
  std::size_t start = piece.rfind("\033[");
  if (start == std::string_view::npos || piece.size() < start + 3 || piece.back() != 'm') return std::string_view::npos;
  params = piece.substr(start + 2, piece.size() - start - 3);
  bool numeric = std::all_of(params.begin(), params.end(), [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
  return numeric ? start : std::string_view::npos;
}

// The pieces joined, with neighbouring SGR sequences merged into one (ESC[97m ESC[44m
// becomes ESC[97;44m), which every terminal that spells its attributes that way reads alike.
std::string mergedSgr(const std::vector<std::string>& pieces) {
  std::string out;
  std::vector<std::string_view> pending;
  auto flush = [&] {
    if (pending.empty()) return;
    out += "\033[";
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (i > 0) out += ';';
      out += (pending[i].empty() && pending.size() > 1) ? "0" : pending[i];
    }
    out += 'm';
    pending.clear();
  };
  for (const std::string& piece : pieces) {
    std::string_view params;
    std::size_t tail = sgrTail(piece, params);
    if (tail != 0) flush();
    if (tail == std::string_view::npos) {
      out += piece;
      continue;
    }
    out.append(piece, 0, tail);
    pending.push_back(params);
  }
  flush();
  return out;
}

// A plain character for a line-drawing key the terminal cannot show.
char lineDrawingStandIn(char key) {
  switch (key) {
    case 'q': return '-';
    case 'x': return '|';
    case 'a': return ':';
    case '0': return '#';
    case 'g': return '#';
    case '-': return '^';
    case '.': return 'v';
    case '+': case 'z': return '>';
    case ',': case 'y': return '<';
    case '{': return '*';
    case 'f': return '\'';
    default: return '+';  // corners, tees and the cross
  }
}

// The shortest of the options; none when there is none.
std::optional<std::string> shortest(std::vector<std::string>& options) {
  if (options.empty()) return std::nullopt;
  auto best = std::min_element(options.begin(), options.end(),
                               [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  return std::move(*best);
}

// A one-step move repeated, when that could beat a parameterised move (at most 8 bytes).
void addRepeated(std::vector<std::string>& options, const std::string& step, int times) {
  if (step.empty() || step.size() * static_cast<std::size_t>(times) > 8) return;
  std::string out;
  for (int i = 0; i < times; ++i) out += step;
  options.push_back(std::move(out));
}

}  // namespace

ScreenWriter::Parameterised::Parameterised(std::string format, int cacheSize)
    : format_(withoutPadding(std::move(format))), cache_(static_cast<std::size_t>(cacheSize)) {}

const std::string& ScreenWriter::Parameterised::operator()(int value) const { return made(value, value, 0); }

const std::string& ScreenWriter::Parameterised::operator()(int row, int col) const {
  // Row and column each keep 32 bits of the key, however large the terminal.
  return made(static_cast<std::int64_t>(row) << 32 | static_cast<std::uint32_t>(col), row, col);
}

const std::string& ScreenWriter::Parameterised::made(std::int64_t key, int first, int second) const {
  Entry& entry = cache_[static_cast<std::size_t>(key) % cache_.size()];
  if (entry.key != key) {
    const char* text = format_.empty() ? nullptr : tiparm(format_.c_str(), first, second);
    entry = {key, text ? withoutPadding(text) : std::string()};
  }
  return entry.text;
}

ScreenWriter::ScreenWriter(TerminalCaps caps) : caps_(std::move(caps)), shown_(kRows * kCols, kUnknown) {
  for (std::string* text : {&caps_.cuf1, &caps_.cub1, &caps_.cuu1, &caps_.cud1, &caps_.cr, &caps_.clear, &caps_.el,
                            &caps_.sgr0, &caps_.bold, &caps_.blink, &caps_.rev, &caps_.smul, &caps_.civis,
                            &caps_.cnorm, &caps_.smacs, &caps_.rmacs})
    *text = withoutPadding(std::move(*text));
  constexpr int kAddresses = 64, kSteps = 16, kColours = 16;
  cup_ = Parameterised(caps_.cup, kAddresses);
  hpa_ = Parameterised(caps_.hpa, kSteps);
  vpa_ = Parameterised(caps_.vpa, kSteps);
  cuf_ = Parameterised(caps_.cuf, kSteps);
  cub_ = Parameterised(caps_.cub, kSteps);
  cuu_ = Parameterised(caps_.cuu, kSteps);
  cud_ = Parameterised(caps_.cud, kSteps);
  ech_ = Parameterised(caps_.ech, kSteps);
  setaf_ = Parameterised(caps_.setaf, kColours);
  setab_ = Parameterised(caps_.setab, kColours);
  buildStyles();
  buildGlyphs();
}

// Attributes that show alike share one canonical attribute (the smallest), so that a
// change between them is no change on the screen.
void ScreenWriter::buildStyles() {
  for (int attr = 0; attr < 256; ++attr) {
    CellStyle style = cellStyle(static_cast<std::uint8_t>(attr), caps_.palette);
    Pen pen{.bold = style.bold, .blink = style.blink, .reverse = style.reverse, .underline = style.underline};
    if (style.pair > 0) {
      PairColours colours = pairColours(style.pair, caps_.palette);
      pen.fg = static_cast<std::int8_t>(colours.foreground);
      pen.bg = static_cast<std::int8_t>(colours.background);
    }
    pens_[attr] = pen;
    blank_[attr] = style.blank;
    canonical_[attr] = static_cast<std::uint8_t>(attr);
    for (int earlier = 0; earlier < attr; ++earlier)
      if (pens_[earlier] == pen) {
        canonical_[attr] = static_cast<std::uint8_t>(earlier);
        break;
      }
  }
}

void ScreenWriter::buildGlyphs() {
  for (int code = 0; code < 256; ++code) {
    auto byte = static_cast<std::uint8_t>(code);
    Glyph& glyph = glyphs_[code];
    std::string bytes;
    if (caps_.utf8) {
      bytes = cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    } else if (AsciiGlyph ascii = asciiGlyph(byte); !ascii.acs) {
      bytes = std::string(1, ascii.ch);
    } else {
      std::size_t at = 0;
      while (at + 1 < caps_.acsc.size() && caps_.acsc[at] != ascii.ch) at += 2;
      glyph.lineDrawing = at + 1 < caps_.acsc.size() && !caps_.smacs.empty() && !caps_.rmacs.empty();
      bytes = std::string(1, glyph.lineDrawing ? caps_.acsc[at + 1] : lineDrawingStandIn(ascii.ch));
    }
    glyph.size = static_cast<std::uint8_t>(bytes.copy(glyph.bytes, sizeof glyph.bytes));
    bool blank = bytes == " " && !glyph.lineDrawing;
    displayCode_[code] = blank ? static_cast<std::uint8_t>(kBlank) : byte;
  }
}

ScreenWriter::Key ScreenWriter::keyOf(const Cell& cell) const {
  return makeKey(blank_[cell.attr] ? kBlank : displayCode_[cell.ch], canonical_[cell.attr]);
}

// Blanks in this attribute can be erased instead of written: erasing paints the
// background but no reverse video or underline (bold and blink do not show on a blank).
bool ScreenWriter::erasable(int attr) const {
  const Pen& pen = pens_[attr];
  if (pen.reverse || pen.underline) return false;
  return caps_.bce || (pen.fg < 0 && pen.bg < 0);
}

std::string ScreenWriter::update(const CellGrid& grid, bool cursorShown, int row, int col) {
  out_.clear();
  noticeShown_.reset();
  bool showCursor = cursorShown && CellGrid::contains(row, col);
  if (!showCursor) hideCursor();
  bool everyRow = !screenKnown_;
  if (everyRow) repaintStart(grid);
  std::array<RowKeys, kRows> want;
  std::vector<int> rows;  // the rows that may have changed, top to bottom
  for (int r = 0; r < kRows; ++r) {
    if (!everyRow && std::memcmp(&grid.at(r, 0), &lastGrid_.at(r, 0), kCols * sizeof(Cell)) == 0) continue;
    for (int c = 0; c < kCols; ++c) want[r][static_cast<std::size_t>(c)] = keyOf(grid.at(r, c));
    rows.push_back(r);
  }
  startInThePensColour(rows, want);
  for (int r : rows) drawRow(r, want[static_cast<std::size_t>(r)]);
  lastGrid_ = grid;
  if (showCursor) {
    moveTo(row, col);
    if (cursorVisible_ != true) out_ += caps_.cnorm;
    cursorVisible_ = true;
  }
  return std::move(out_);
}

// When the first change is in another colour than the pen but a later row's first
// change is in the pen's colour, that row goes first: a highlight moving between two
// rows then costs one colour change, not two.
void ScreenWriter::startInThePensColour(std::vector<int>& rows, const std::array<RowKeys, kRows>& want) const {
  if (!pen_ || rows.size() < 2) return;
  auto firstChangeInPen = [&](int row) -> std::optional<bool> {
    const RowKeys& keys = want[static_cast<std::size_t>(row)];
    for (int c = 0; c < kCols; ++c)
      if (Key key = keys[static_cast<std::size_t>(c)]; key != shown(row, c)) return pens_[keyAttr(key)] == *pen_;
    return std::nullopt;
  };
  if (firstChangeInPen(rows.front()) != false) return;
  for (auto row = rows.begin() + 1; row != rows.end(); ++row)
    if (firstChangeInPen(*row) == true) {
      std::rotate(rows.begin(), row, row + 1);
      return;
    }
}

void ScreenWriter::forgetScreen(int terminalRows, int terminalCols) {
  screenKnown_ = false;
  terminalRows_ = terminalRows;
  terminalCols_ = terminalCols;
  top_ = std::max((terminalRows - kRows) / 2, 0);
  left_ = std::max((terminalCols - kCols) / 2, 0);
  exactSize_ = terminalRows == kRows && terminalCols == kCols;
  atRightEdge_ = left_ + kCols == terminalCols;
  atCorner_ = atRightEdge_ && top_ + kRows == terminalRows;
  cursor_.reset();
  wrapsTo_.reset();
}

void ScreenWriter::forgetTerminal(int terminalRows, int terminalCols) {
  forgetScreen(terminalRows, terminalCols);
  pen_.reset();
  lineDrawing_.reset();
  cursorVisible_.reset();
  noticeShown_.reset();
}

// Clears the screen, in the commonest erasable blank of the grid when the terminal is
// exactly the grid's size, so those cells need no output at all.
void ScreenWriter::repaintStart(const CellGrid& grid) {
  std::fill(shown_.begin(), shown_.end(), kUnknown);
  screenKnown_ = true;
  cursor_.reset();
  if (caps_.clear.empty()) return;
  std::array<int, 256> blanks{};
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      if (Key key = keyOf(grid.at(r, c)); keyCode(key) == kBlank) ++blanks[static_cast<std::size_t>(keyAttr(key))];
  int fill = -1;
  for (int attr = 0; attr < 256; ++attr)
    if (exactSize_ && blanks[attr] > 0 && erasable(attr) && (fill < 0 || blanks[attr] > blanks[fill])) fill = attr;
  if (fill < 0) {
    // The terminal's own blank, shown as an attribute of the grid when one maps to it.
    for (int attr = 0; attr < 256 && fill < 0; ++attr)
      if (pens_[attr] == Pen{} && canonical_[attr] == attr) fill = attr;
    usePen(Pen{});
  } else {
    usePen(pens_[fill]);
  }
  out_ += caps_.clear;
  if (top_ == 0 && left_ == 0) cursor_ = Position{0, 0};
  wrapsTo_.reset();
  if (fill >= 0) std::fill(shown_.begin(), shown_.end(), makeKey(kBlank, fill));
}

void ScreenWriter::drawRow(int row, const RowKeys& want) {
  for (int col = 0; col < kCols;) {
    bool cornerScrolls = caps_.lastCellScrolls && atCorner_ && row == kLastRow && col == kLastCol;
    if (want[static_cast<std::size_t>(col)] == shown(row, col) || cornerScrolls) {
      ++col;
      continue;
    }
    if (int next = eraseRun(row, col, want); next > col) {
      col = next;
      continue;
    }
    writeCell(row, col, want[static_cast<std::size_t>(col)]);
    ++col;
  }
}

// Erases the changed blanks from `col` on (ECH, or EL to the end of the line) when that is
// shorter than writing them, and returns the column after them; otherwise returns `col`.
int ScreenWriter::eraseRun(int row, int col, const RowKeys& want) {
  auto wanted = [&](int c) { return want[static_cast<std::size_t>(c)]; };
  const Key key = wanted(col);
  if (keyCode(key) != kBlank || !erasable(keyAttr(key))) return col;
  int end = col, last = col;
  for (; end < kCols && wanted(end) == key; ++end)
    if (shown(row, end) != key) last = end;
  bool laterChanges = false;
  for (int c = last + 1; c < kCols && !laterChanges; ++c) laterChanges = wanted(c) != shown(row, c);
  const int count = last - col + 1;
  std::string erase;
  if (end == kCols && atRightEdge_ && !caps_.el.empty()) {
    erase = caps_.el;
    last = kLastCol;
  } else if (!ech_.empty()) {
    erase = ech_(count);
  } else {
    return col;
  }
  // Past the erased cells the cursor has to skip them.
  std::size_t skip = laterChanges ? columnMove({row, col}, last + 1).value_or(std::string(kCols, ' ')).size() : 0;
  if (erase.size() + skip >= static_cast<std::size_t>(count)) return col;
  moveTo(row, col);
  usePen(pens_[keyAttr(key)]);
  out_ += erase;
  for (int c = col; c <= last; ++c) shown(row, c) = key;
  return last + 1;
}

void ScreenWriter::writeCell(int row, int col, Key key) {
  if (wrapsTo_ != Position{row, col}) moveTo(row, col);
  usePen(pens_[keyAttr(key)]);
  const Glyph& glyph = glyphs_[keyCode(key)];
  useLineDrawing(glyph.lineDrawing);
  out_ += glyph.text();
  shown(row, col) = key;
  wrapsTo_.reset();
  if (col < kLastCol) {
    cursor_ = Position{row, col + 1};
    return;
  }
  // After the last column the cursor waits to wrap, and where it stands differs by
  // terminal; where that column is the terminal's last and the terminal wraps, the next
  // glyph goes at the start of the next row, and elsewhere the cursor is placed.
  cursor_.reset();
  if (caps_.autoWrap && atRightEdge_ && row < kLastRow) wrapsTo_ = Position{row + 1, 0};
}

void ScreenWriter::moveTo(int row, int col) {
  Position to{row, col};
  wrapsTo_.reset();
  if (cursor_ == to) return;
  out_ += bestMove(cursor_, to);
  cursor_ = to;
}

// The shortest of: the absolute address, and a vertical plus a horizontal move from
// where the cursor is.
std::string ScreenWriter::bestMove(std::optional<Position> from, Position to) const {
  const std::string& address = cup_(to.row + top_, to.col + left_);
  if (!from) return address;
  std::optional<std::string> vertical = rowMove(from->row, to.row);
  // The vertical part goes first, so the horizontal one runs along the target row.
  std::optional<std::string> horizontal = columnMove({to.row, from->col}, to.col);
  if (vertical && horizontal && (address.empty() || vertical->size() + horizontal->size() < address.size()))
    return *vertical + *horizontal;
  return address;
}

std::optional<std::string> ScreenWriter::rowMove(int fromRow, int row) const {
  if (fromRow == row) return std::string();
  std::vector<std::string> options;
  int steps = std::abs(row - fromRow);
  if (!vpa_.empty()) options.push_back(vpa_(row + top_));
  addRepeated(options, row > fromRow ? caps_.cud1 : caps_.cuu1, steps);
  if (const Parameterised& many = row > fromRow ? cud_ : cuu_; !many.empty()) options.push_back(many(steps));
  return shortest(options);
}

// A move along the cursor's row.
std::optional<std::string> ScreenWriter::columnMove(Position from, int col) const {
  if (from.col == col) return std::string();
  std::vector<std::string> options;
  int steps = std::abs(col - from.col);
  const int terminalCol = col + left_;
  if (!hpa_.empty()) options.push_back(hpa_(terminalCol));
  if (!caps_.cr.empty() && terminalCol == 0) options.push_back(caps_.cr);
  if (!caps_.cr.empty() && terminalCol > 0 && !cuf_.empty()) options.push_back(caps_.cr + cuf_(terminalCol));
  addRepeated(options, col > from.col ? caps_.cuf1 : caps_.cub1, steps);
  if (const Parameterised& many = col > from.col ? cuf_ : cub_; !many.empty()) options.push_back(many(steps));
  if (col > from.col) {
    if (std::optional<std::string> again = rewritten(from, col)) options.push_back(std::move(*again));
  }
  return shortest(options);
}

// The cells between the cursor and `col` written again as they are, when the pen and
// character set fit them all; none when that would be longer than an address.
std::optional<std::string> ScreenWriter::rewritten(Position from, int col) const {
  if (!pen_ || !lineDrawing_) return std::nullopt;
  std::string bytes;
  for (int c = from.col; c < col; ++c) {
    Key key = shown(from.row, c);
    if (key == kUnknown || !(pens_[keyAttr(key)] == *pen_)) return std::nullopt;
    const Glyph& glyph = glyphs_[keyCode(key)];
    if (glyph.lineDrawing != *lineDrawing_) return std::nullopt;
    bytes += glyph.text();
    if (bytes.size() > 8) return std::nullopt;
  }
  return bytes;
}

// Sets the attributes: only what differs from the pen, or a reset first when an
// attribute or colour has to go.
void ScreenWriter::usePen(const Pen& pen) {
  if (pen_ == pen) return;
  bool reset = !pen_ || (pen_->bold && !pen.bold) || (pen_->blink && !pen.blink) ||
               (pen_->reverse && !pen.reverse) || (pen_->underline && !pen.underline) ||
               (pen_->fg >= 0 && pen.fg < 0) || (pen_->bg >= 0 && pen.bg < 0);
  Pen from = reset ? Pen{} : *pen_;
  std::vector<std::string> pieces;
  if (reset) pieces.push_back(caps_.sgr0);
  if (pen.bold && !from.bold) pieces.push_back(caps_.bold);
  if (pen.blink && !from.blink) pieces.push_back(caps_.blink);
  if (pen.reverse && !from.reverse) pieces.push_back(caps_.rev);
  if (pen.underline && !from.underline) pieces.push_back(caps_.smul);
  if (pen.fg >= 0 && pen.fg != from.fg) pieces.push_back(setaf_(pen.fg));
  if (pen.bg >= 0 && pen.bg != from.bg) pieces.push_back(setab_(pen.bg));
  out_ += mergedSgr(pieces);
  pen_ = pen;
  if (reset && !caps_.rmacs.empty() && caps_.sgr0.find(caps_.rmacs) != std::string::npos) lineDrawing_ = false;
}

void ScreenWriter::useLineDrawing(bool on) {
  if (lineDrawing_ == on) return;
  const std::string& change = on ? caps_.smacs : caps_.rmacs;
  out_ += change;
  lineDrawing_ = on;
}

void ScreenWriter::hideCursor() {
  if (cursorVisible_ == false) return;
  out_ += caps_.civis;
  cursorVisible_ = false;
}

std::string ScreenWriter::notice(std::string_view text) {
  if (noticeShown_ == text) return {};  // a second resize signal for the same size
  noticeShown_ = std::string(text);
  out_.clear();
  hideCursor();
  usePen(Pen{});
  useLineDrawing(false);
  out_ += caps_.clear;
  out_ += text;
  forgetScreen(terminalRows_, terminalCols_);
  return std::move(out_);
}

std::string ScreenWriter::restoreSequence() const {
  std::string out = caps_.sgr0;
  if (caps_.sgr0.find(caps_.rmacs) == std::string::npos) out += caps_.rmacs;
  return out + caps_.cnorm;
}

}  // namespace qz
