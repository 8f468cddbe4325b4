// SPDX-License-Identifier: GPL-3.0-or-later
// The console: cell grid, colour setting, output position, cursor, keyboard queue,
// hot keys, console modes and clock. Every screen draws and waits through it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell_grid.h"
#include "console/colour.h"
#include "console/keys.h"
#include "console/platform.h"

namespace qz {

// A saved rectangle of cells.
struct ScreenImage {
  int top = 0, left = 0, bottom = -1, right = -1;
  std::vector<Cell> cells;
};

// The place where a menu or field entry waits, stated by the screen that runs it; with the
// variable being chosen or edited it picks the context help page.
enum class HelpTopic { kGeneral, kMainMenu, kSetDefaults };

// What every hot-key action receives.
struct HotKeyCall {
  HelpTopic topic = HelpTopic::kGeneral;  // where the menu or field entry waits
  std::string variable;                   // the menu's or field's variable, upper case
};
using HotKeyAction = std::function<void(const HotKeyCall&)>;

// The console settings that menus and field entry depend on.
struct ConsoleModes {
  bool confirm = false;           // typing the last position does not leave the field
  bool menuWrap = false;          // menus wrap around at their ends
  bool insert = false;            // typed characters are inserted
};

// The lines of a framed box.
enum class FrameStyle { kSingle, kDouble };

// Thrown to end the program: by quit (status 0) and by the failure handler (status 1,
// with the text for the error output). main() catches it after restoring the terminal.
struct ProgramExit {
  int status = 0;
  std::string errorText;
};

// The pace of an opening window on a real screen: a pass every 5 ms, and the whole within
// 150 ms however many passes the window takes (see Console::setAnimationPace).
inline constexpr double kWindowPassPause = 0.005;
inline constexpr double kWindowAnimationBudget = 0.150;

// One clock tick of the speaker's timer, in seconds.
inline constexpr double kTickSeconds = 1.0 / 18.2;

class Console {
 public:
  Console(Terminal& terminal, Clock& clock, Speaker& speaker);

  // --- cells and drawing -------------------------------------------------
  const CellGrid& grid() const { return grid_; }
  const Cell& cell(int row, int col) const { return grid_.at(row, col); }
  void clearScreen();
  void clearArea(int top, int left, int bottom, int right);
  void moveTo(int row, int col);
  void writeText(int row, int col, std::string_view text);
  // Writes at the output position and advances it.
  void write(std::string_view text);
  void box(int top, int left, int bottom, int right, FrameStyle frame);
  void box(int top, int left, int bottom, int right, std::string_view frameString);
  // Sets the attribute of a rectangle of cells and leaves their characters.
  void recolour(int row, int col, int height, int width, std::uint8_t attr);
  ScreenImage saveScreen(int top, int left, int bottom, int right) const;
  void restoreScreen(const ScreenImage& image);
  int row() const { return row_; }
  int col() const { return col_; }

  // --- colour setting ----------------------------------------------------
  // Sets the colour string and returns the one in force before.
  std::string setColour(std::string_view colours);
  std::string colour() const { return colourString(colours_); }
  const ColourSetting& colours() const { return colours_; }

  // --- cursor --------------------------------------------------------------
  void setCursor(bool shown) { cursorShown_ = shown; }
  bool cursorShown() const { return cursorShown_; }

  // --- keyboard --------------------------------------------------------------
  // Waits for a key: 0 seconds without limit, otherwise at most that long (0 when none came).
  int keyWait(double seconds = 0);
  int lastKey() const { return lastKey_; }
  void clearKeys();
  // Discards waiting keys and queues the text's characters; ';' is queued as Enter.
  void stuffKeys(std::string_view text);
  void setHotKey(int key, HotKeyAction action);
  void clearHotKey(int key);
  // The action bound to a key, or nullptr.
  const HotKeyAction* hotKey(int key) const;

  // --- console modes -------------------------------------------------------
  ConsoleModes& modes() { return modes_; }
  const ConsoleModes& modes() const { return modes_; }

  // --- machine services ----------------------------------------------------
  bool colourDisplay() const { return terminal_.hasColours(); }
  // Sounds a tone for a number of clock ticks (0 and 1 both one tick); below 20 Hz silent.
  void tone(double hertz, int ticks);
  std::string timeOfDay();
  double seconds();
  // Shows the screen as it is now (menus and pauses call this before they wait).
  void present();
  // Pass `pass` (1 to `passes`) of an animation is drawn: shows it and waits until the
  // next pass is due. Passes come every pass pause, or closer so that all of them fit in
  // the budget; a pass already overdue is not shown on its own but with a later one.
  // While a key typed ahead waits, no pass is shown: keys are answered at full speed.
  void animationStep(int pass, int passes);
  // The pause per pass and the budget of a whole animation; a pause of 0 shows no pass.
  void setAnimationPace(double passPause, double budget) {
    animationPause_ = passPause;
    animationBudget_ = budget;
  }
  // Ends the program with this exit status.
  [[noreturn]] void quit(int status = 0);

  Terminal& terminal() { return terminal_; }
  Clock& clock() { return clock_; }

 private:
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr);

  Terminal& terminal_;
  Clock& clock_;
  Speaker& speaker_;
  CellGrid grid_;
  ColourSetting colours_;
  ConsoleModes modes_;
  int row_ = 0, col_ = 0;
  bool cursorShown_ = true;
  std::deque<int> queue_;
  int lastKey_ = 0;
  std::map<int, HotKeyAction> hotKeys_;
  double animationPause_ = 0;
  double animationBudget_ = 0;
  double animationStart_ = 0;
};

// STIME: seconds as "HH:MM:SS" within one day; a fraction of a second is dropped, and
// seconds before midnight or past a day wrap round (-1 is "23:59:59").
std::string clockString(double seconds);

}  // namespace qz
