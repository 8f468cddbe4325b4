// SPDX-License-Identifier: GPL-3.0-or-later
// What the console needs from the machine: a terminal, a clock and a speaker.
#pragma once

#include "console/cell_grid.h"

namespace qz {

// Shows the cell grid and delivers keys. The ncurses backend and the scripted test
// terminal implement it.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Makes the terminal show the grid and the cursor (hidden, or at row/col).
  virtual void present(const CellGrid& grid, bool cursorShown, int row, int col) = 0;
  // The next key code; waits at most timeoutSeconds (negative: no limit); 0 when none came.
  virtual int readKey(double timeoutSeconds) = 0;
  // Discards keys typed ahead but not yet read.
  virtual void discardInput() = 0;
  // Whether a key has been typed that readKey has not delivered yet; never waits.
  virtual bool keyWaiting() = 0;
  // Whether the display can show colours.
  virtual bool hasColours() const = 0;
  // Ends the terminal session and gives the user's terminal back; safe to call twice.
  virtual void shutdown() = 0;
};

// A local calendar date and time of day, to the second.
struct LocalTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// Time of day and waiting; tests inject a fake one.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since midnight with hundredths, in [0, 86400).
  virtual double secondsSinceMidnight() = 0;
  // The local date and time now; by default from the C++ library's calendar time.
  virtual LocalTime localTime();
  // Waits this many seconds.
  virtual void sleep(double seconds) = 0;
};

// Sounds a tone; the call takes the tone's whole duration.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void tone(double hertz, double seconds) = 0;
};

}  // namespace qz
