// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal of the real machine: shows the cell grid through the screen writer and
// reads keys through ncursesw, which is also where the terminal's capabilities come from.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/platform.h"
#include "machine/cell_style.h"
#include "machine/key_map.h"
#include "machine/screen_writer.h"

struct screen;   // curses' SCREEN
struct _win_st;  // curses' WINDOW

namespace qz {

class CursesTerminal : public Terminal {
 public:
  // Starts curses on the process's own terminal. `terminalType` null means $TERM; the
  // streams are for programs that drive another terminal (the render benchmark).
  // Throws std::runtime_error, before it changes anything on the terminal, when input or
  // output is no terminal, or the terminal type is unknown or cannot place the cursor.
  explicit CursesTerminal(std::FILE* out = stdout, std::FILE* in = stdin, const char* terminalType = nullptr);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Sends what changed since the last call in one write.
  void present(const CellGrid& grid, bool cursorShown, int row, int col) override;
  // Waits for a key. A terminal larger than 80 x 25 shows the screen centred. A smaller
  // one (at start or after a resize) shows a notice and takes no keys until it is
  // enlarged, when the screen is drawn again, apart from Esc, which ends the program
  // (ProgramExit with status 0). Typed characters become their code-page-437 codes;
  // other characters and bytes that make none are dropped. After SIGINT, SIGTERM or
  // SIGHUP it throws ProgramExit with status 128 + the signal number; when the input
  // has ended (end of file, hang-up), ProgramExit with status 1. With QUIZL_TEST_IDLE
  // set, it writes the marker ESC ] 777;idle BEL once before it blocks, and again only
  // after it has read something, so a test can tell when the program waits.
  int readKey(double timeoutSeconds) override;
  // Takes a key that is there already into keyAhead_, which readKey gives next.
  bool keyWaiting() override;
  void discardInput() override;
  bool hasColours() const override { return colours_; }
  void shutdown() override;

 private:
  void startSession(const termios& userModes, const termios& programModes);
  void send(std::string_view bytes) const;
  void draw();
  void redrawAfterSuspension();
  int decode(int read);
  void measureSize();
  void onResize();
  void showSizeNotice();
  bool waitForInput(double seconds, const sigset_t& during);
  void stopIfInputEnded() const;
  void announceIdle();
  void stopIfSignalled() const;

  int outputFd_;
  int inputFd_;
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, FileCloser> nowhere_;  // curses' output: /dev/null
  screen* screen_ = nullptr;
  _win_st* keyboard_ = nullptr;  // a pad keys are read through: reading never makes curses draw
  std::optional<ScreenWriter> writer_;
  bool active_ = false;
  bool colours_ = false;
  bool testIdle_ = false;
  bool idleAnnounced_ = false;
  bool tooSmall_ = false;
  int rows_ = 0, cols_ = 0;  // the terminal's size; curses' own windows stay 1 x 1
  ExtendedKeyCodes extended_;
  TypedText typed_;
  int keyAhead_ = 0;  // a key keyWaiting has read and readKey has not given yet
  CellGrid shown_;
  bool cursorShown_ = false;
  int cursorRow_ = 0, cursorCol_ = 0;
};

}  // namespace qz
