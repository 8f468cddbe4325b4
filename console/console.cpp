// SPDX-License-Identifier: GPL-3.0-or-later
// The console model: drawing into the grid, the keyboard queue and machine services.
#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "console/number_text.h"

namespace qz {
namespace {

// Border characters in the order top-left, top, top-right, right, bottom-right,
// bottom, bottom-left, left.
constexpr std::string_view kSingle = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
// Both strings hold the eight border characters in the order box() indexes them.
constexpr std::string_view kDouble = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

}  // namespace

Console::Console(Terminal& terminal, Clock& clock, Speaker& speaker)
    : terminal_(terminal), clock_(clock), speaker_(speaker) {}

// Cells off the grid are dropped silently, so drawing that runs past an edge is clipped.
void Console::put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (CellGrid::contains(row, col)) grid_.at(row, col) = Cell{ch, attr};
}

void Console::clearScreen() { clearArea(0, 0, kLastRow, kLastCol); }

// The area is filled with the standard attribute, and the output position is left at its top-left
// corner.
void Console::clearArea(int top, int left, int bottom, int right) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) put(r, c, ' ', colours_.standard);
  moveTo(top, left);
}

void Console::moveTo(int row, int col) {
  row_ = row;
  col_ = col;
}

void Console::writeText(int row, int col, std::string_view text) {
  moveTo(row, col);
  write(text);
}

void Console::write(std::string_view text) {
  // The column advances without wrapping, so characters past column 79 are lost.
  for (char ch : text) put(row_, col_++, static_cast<std::uint8_t>(ch), colours_.standard);
}

void Console::box(int top, int left, int bottom, int right, FrameStyle frame) {
  box(top, left, bottom, right, frame == FrameStyle::kDouble ? kDouble : kSingle);
}

// Reversed corners are swapped first. Frame characters 0-7 are the border and a ninth character
// fills the inside; missing ones become spaces. A one-row box draws only character 1.
void Console::box(int top, int left, int bottom, int right, std::string_view frame) {
  if (bottom < top) std::swap(top, bottom);
  if (right < left) std::swap(left, right);
  auto part = [&](std::size_t i) { return static_cast<std::uint8_t>(i < frame.size() ? frame[i] : ' '); };
  std::uint8_t a = colours_.standard;
  if (top == bottom) {
    for (int c = left; c <= right; ++c) put(top, c, part(1), a);
  } else {
    put(top, left, part(0), a);
    put(top, right, part(2), a);
    put(bottom, right, part(4), a);
    put(bottom, left, part(6), a);
    for (int c = left + 1; c < right; ++c) {
      put(top, c, part(1), a);
      put(bottom, c, part(5), a);
    }
    for (int r = top + 1; r < bottom; ++r) {
      put(r, right, part(3), a);
      put(r, left, part(7), a);
    }
    if (frame.size() >= 9)
      for (int r = top + 1; r < bottom; ++r)
        for (int c = left + 1; c < right; ++c) put(r, c, part(8), a);
  }
  moveTo(top + 1, left + 1);
}

// This takes a height and a width, not bottom and right corners, unlike saveScreen.
void Console::recolour(int row, int col, int height, int width, std::uint8_t attr) {
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c)
      if (CellGrid::contains(r, c)) grid_.at(r, c).attr = attr;
}

// Off-grid cells are stored as default cells, so the row-major vector always matches the rectangle
// that restoreScreen walks.
ScreenImage Console::saveScreen(int top, int left, int bottom, int right) const {
  ScreenImage image{top, left, bottom, right, {}};
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) image.cells.push_back(CellGrid::contains(r, c) ? grid_.at(r, c) : Cell{});
  return image;
}

void Console::restoreScreen(const ScreenImage& image) {
  std::size_t i = 0;
  for (int r = image.top; r <= image.bottom; ++r)
    for (int c = image.left; c <= image.right && i < image.cells.size(); ++c, ++i)
      if (CellGrid::contains(r, c)) grid_.at(r, c) = image.cells[i];
}

std::string Console::setColour(std::string_view colours) {
  std::string before = colour();
  colours_ = applyColourString(colours_, colours);
  return before;
}

// Queued keys return without presenting. Otherwise the screen is shown and a limit of zero or less
// becomes -1, meaning no limit. A timeout result of 0 keeps the previous lastKey_.
int Console::keyWait(double seconds) {
  int key = 0;
  if (!queue_.empty()) {
    key = queue_.front();
    queue_.pop_front();
  } else {
    present();
    key = terminal_.readKey(seconds > 0 ? seconds : -1.0);
  }
  if (key != 0) lastKey_ = key;
  return key;
}

void Console::clearKeys() {
  queue_.clear();
  terminal_.discardInput();
}

void Console::stuffKeys(std::string_view text) {
  clearKeys();
  // The unsigned char cast keeps byte values above 127 positive.
  for (char ch : text) queue_.push_back(ch == ';' ? keys::kEnter : static_cast<unsigned char>(ch));
}

void Console::setHotKey(int key, HotKeyAction action) { hotKeys_[key] = std::move(action); }

void Console::clearHotKey(int key) { hotKeys_.erase(key); }

const HotKeyAction* Console::hotKey(int key) const {
  auto found = hotKeys_.find(key);
  return found == hotKeys_.end() ? nullptr : &found->second;
}

// A tick count of 0 becomes 1. For example, 3 ticks last 3/18.2, about 0.165 s. Below 20 Hz the
// same time passes in silence.
void Console::tone(double hertz, int ticks) {
  double duration = std::max(ticks, 1) * kTickSeconds;
  present();
  if (hertz < 20)
    clock_.sleep(duration);
  else
    speaker_.tone(hertz, duration);
}

std::string Console::timeOfDay() { return clockString(seconds()); }

// The clock is truncated to hundredths, and 1e-6 keeps a value stored just under 12.34 from
// falling to 12.33.
double Console::seconds() {
  double now = clock_.secondsSinceMidnight();
  return std::floor(now * 100.0 + 1e-6) / 100.0;
}

void Console::present() { terminal_.present(grid_, cursorShown_, row_, col_); }

// Pass 1 resets the start time. With a pause of 0.005, a budget of 0.150 and 60 passes, the
// interval is 0.0025 and pass 3 is due at start + 0.0075. An overdue pass returns without
// presenting.
void Console::animationStep(int pass, int passes) {
  if (animationPause_ <= 0 || passes <= 0 || !queue_.empty() || terminal_.keyWaiting()) return;
  double now = clock_.secondsSinceMidnight();
  if (pass <= 1) animationStart_ = now;
  double interval = std::min(animationPause_, animationBudget_ / passes);
  double due = animationStart_ + interval * pass;  // when the next pass is
  if (now >= due) return;
  present();
  // At most one interval: the clock may pass midnight meanwhile.
  double wait = std::min(due - clock_.secondsSinceMidnight(), interval);
  if (wait > 0) clock_.sleep(wait);
}

// The exit leaves as an exception, so each ProcGuard and other destructors run on the way out.
void Console::quit(int status) { throw ProgramExit{status, {}}; }

std::string clockString(double seconds) {
  long whole = static_cast<long>(std::floor(seconds));
  // The double modulo maps negatives into one day. 90061 becomes 3661, which gives "01:01:01".
  whole = ((whole % 86400) + 86400) % 86400;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  return buffer;
}

}  // namespace qz
