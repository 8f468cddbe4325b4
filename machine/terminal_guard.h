// SPDX-License-Identifier: GPL-3.0-or-later
// Gives the user's terminal back however the program ends: normal exit, a crash signal,
// any signal whose default action ends the process, or a request to stop (SIGINT,
// SIGTERM, SIGHUP).
#pragma once

#include <termios.h>

#include <string>

namespace qz {

// Installs the exit and signal handlers; `restore` ends the terminal session and must be
// safe to call twice and from a signal handler. Every other signal whose default action
// ends the process (SIGSEGV, SIGXFSZ, SIGUSR1, the real-time ones, ...) restores the
// terminal and then takes its default action. Stop signals only set a
// flag, which the key reader turns into an orderly end of the program. Call it before
// curses starts, so that curses leaves these signals to us.
void installTerminalGuard(void (*restore)());

// The stop signal received so far, or 0.
int pendingStopSignal();

// The terminal session: the terminal's own modes and the program's, and the bytes that
// start and end the program's use of the screen.
struct TerminalSession {
  int inputFd = -1;
  int outputFd = -1;
  termios userModes{};
  termios programModes{};
  std::string enterBytes;
  std::string leaveBytes;
};

// Keeps the session where the signal handlers can give the terminal back and take it again
// (they may only write and set modes), then takes the terminal: the program's modes, then
// the enter bytes.
void takeTerminal(const TerminalSession& session);
// Gives the terminal back: the leave bytes, then the user's modes. Safe in a signal handler
// and when already done.
void giveTerminalBack();

// Catches SIGTSTP from outside (Ctrl+Z is only a key here): the terminal is given back, the
// process stops, and once continued it takes the terminal again. Catches SIGWINCH too. Call
// it before curses starts, so that curses leaves both alone and never learns the terminal's
// size (its windows stay 1 x 1, as it only reads keys).
void catchSuspensionAndResize();
// Whether the terminal was taken again after a suspension since the last call (the whole
// screen is to be drawn anew).
bool takeResumed();
// Whether the window changed size since the last call.
bool takeResized();

}  // namespace qz
