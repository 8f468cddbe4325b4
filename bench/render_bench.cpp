// SPDX-License-Identifier: GPL-3.0-or-later
// Render cost of the terminal backend. The benchmark runs the real backend (the screen
// writer, with the terminal's capabilities from terminfo) on a pseudo-terminal whose
// master end it reads itself, and reports for each screen update the bytes sent to the
// terminal, the cells that changed, bytes per changed cell and the CPU time of the
// update, at 80x25 and in a 100x30 terminal (the screen centred); then the time windows
// take to open with the real animation pace, from the call to the last byte read.
// Usage: render_bench [repetitions] (default 500).
#include <pty.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "machine/curses_terminal.h"
#include "machine/posix_files.h"
#include "machine/printers.h"
#include "machine/real_clock.h"
#include "screens/main_menu.h"
#include "screens/program.h"
#include "toolkit/scheme.h"
#include "toolkit/window.h"

namespace qz {
namespace {

constexpr std::string_view kSyncMarker = "\033]777;sync\007";
// Bytes of one cursor address (ESC [ row ; col H), the allowance per run of changed cells.
constexpr int kCursorMoveBytes = 8;

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Size {
  int rows = kRows, cols = kCols;
};

// A pseudo-terminal: the backend writes to the slave, the benchmark reads the master.
class PtyPair {
 public:
  explicit PtyPair(Size terminal) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(terminal.rows);
    size.ws_col = static_cast<unsigned short>(terminal.cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    out_ = fdopen(dup(slave_), "w");
    in_ = fdopen(dup(slave_), "r");
  }
  ~PtyPair() {
    std::fclose(out_);
    std::fclose(in_);
    close(slave_);
    close(master_);
  }
  std::FILE* out() const { return out_; }
  std::FILE* in() const { return in_; }

  // The bytes the backend has written since the last call: a marker is written behind them
  // and everything before it is read. (A pty buffers far more than one full screen.)
  long drain() {
    if (write(slave_, kSyncMarker.data(), kSyncMarker.size()) < 0) throw std::runtime_error("write failed");
    std::string tail;
    long bytes = 0;
    char buffer[8192];
    for (;;) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 5000) <= 0) throw std::runtime_error("the terminal output stalled");
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) throw std::runtime_error("read from the pty failed");
      bytes += n;
      tail.append(buffer, static_cast<std::size_t>(n));
      if (tail.size() > 64) tail.erase(0, tail.size() - 64);
      if (tail.ends_with(kSyncMarker)) return bytes - static_cast<long>(kSyncMarker.size());
    }
  }

 private:
  int master_ = -1, slave_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
};

// What a run of updates cost.
struct Tally {
  long updates = 0;
  long bytes = 0;
  long cells = 0;      // cells that changed
  long textBytes = 0;  // UTF-8 bytes of the changed cells' glyphs
  long runs = 0;       // runs of adjacent changed cells in a row
  double cpu = 0;
};

// Forwards to the terminal backend and measures every present().
class MeasuringTerminal : public Terminal {
 public:
  MeasuringTerminal(PtyPair& pty, const char* type) : pty_(pty), inner_(pty.out(), pty.in(), type) {}

  void present(const CellGrid& grid, bool cursorShown, int row, int col) override {
    Tally update = changes(grid);
    double before = cpuSeconds();
    inner_.present(grid, cursorShown, row, col);
    update.cpu = cpuSeconds() - before;
    update.bytes = pty_.drain();
    update.updates = 1;
    last_ = grid;
    fresh_ = false;
    if (measuring_) add(tally_, update);
  }
  int readKey(double) override { return 0; }
  void discardInput() override {}
  bool keyWaiting() override { return false; }
  bool hasColours() const override { return inner_.hasColours(); }
  void shutdown() override { inner_.shutdown(); }

  void measure(bool on) { measuring_ = on; }
  Tally take() { return std::exchange(tally_, {}); }

 private:
  static void add(Tally& total, const Tally& one) {
    total.updates += one.updates;
    total.bytes += one.bytes;
    total.cells += one.cells;
    total.textBytes += one.textBytes;
    total.runs += one.runs;
    total.cpu += one.cpu;
  }

  Tally changes(const CellGrid& grid) const {
    Tally t;
    for (int r = 0; r < kRows; ++r) {
      bool inRun = false;
      for (int c = 0; c < kCols; ++c) {
        bool changed = fresh_ || !(grid.at(r, c) == last_.at(r, c));
        if (changed) {
          ++t.cells;
          t.textBytes += static_cast<long>(cp437ToUtf8(std::string(1, static_cast<char>(grid.at(r, c).ch))).size());
          if (!inRun) ++t.runs;
        }
        inRun = changed;
      }
    }
    return t;
  }

  PtyPair& pty_;
  CursesTerminal inner_;
  CellGrid last_;
  bool fresh_ = true;
  bool measuring_ = false;
  Tally tally_;
};

class NoWaitClock : public Clock {
 public:
  double secondsSinceMidnight() override { return 43200; }
  void sleep(double) override {}
};

class SilentSpeaker : public Speaker {
 public:
  void tone(double, double) override {}
};

// A console on a fresh measured terminal of a size, with the colour scheme of a display
// type, on a clock that never waits or on the real one.
struct Rig {
  explicit Rig(bool colour, Size size = {}, bool realTime = false)
      : pty(size), program({terminal, realTime ? static_cast<Clock&>(realClock) : noWait, speaker, files, *printer, false}) {
    state.setText("SV_MONO", colour ? "N" : "Y");
    setupScheme(ctx);
  }
  PtyPair pty;
  MeasuringTerminal terminal{pty, "xterm-256color"};
  NoWaitClock noWait;
  RealClock realClock;
  SilentSpeaker speaker;
  PosixFiles files;
  std::unique_ptr<Printer> printer = userPrinter();
  Program program;
  Console& con = program.con;
  ProgramState& state = program.state;
  PendingInput& pending = program.pending;
  Context& ctx = program.ctx;
};

void printHeader() {
  std::printf("%-44s %7s %9s %9s %8s %9s %6s %6s %10s\n", "update", "updates", "bytes/upd", "cells/upd",
              "B/cell", "aim B/upd", "in aim", "runs", "CPU us/upd");
}

// One line of figures; the aim is twice the changed text plus one cursor move per run.
void report(const char* name, const Tally& t) {
  double n = static_cast<double>(t.updates);
  double aim = (2.0 * static_cast<double>(t.textBytes) + kCursorMoveBytes * static_cast<double>(t.runs)) / n;
  double bytes = static_cast<double>(t.bytes) / n;
  std::printf("%-44s %7ld %9.1f %9.1f %8.2f %9.1f %6s %6.1f %10.1f\n", name, t.updates, bytes,
              static_cast<double>(t.cells) / n, t.cells ? static_cast<double>(t.bytes) / static_cast<double>(t.cells) : 0.0,
              aim, bytes <= aim ? "yes" : "no", static_cast<double>(t.runs) / n, t.cpu / n * 1e6);
}

std::string sized(const std::string& name, Size size) {
  if (size.rows == kRows && size.cols == kCols) return name;
  return name + ", " + std::to_string(size.cols) + "x" + std::to_string(size.rows);
}

// The main screen (menu window and winners board) as the very first screen.
void firstScreen(bool colour, Size size) {
  Rig rig(colour, size);
  rig.terminal.measure(true);
  drawMainScreen(rig.ctx);
  rig.pending.prompts.clear();
  rig.con.present();
  report(sized(colour ? "first screen: main menu, colour" : "first screen: main menu, monochrome", size).c_str(),
         rig.terminal.take());
}

// Every cell changes: the colour background and the monochrome shade in turn.
void fullRepaints(int repetitions) {
  Rig rig(true);
  rig.con.present();
  rig.terminal.measure(true);
  for (int i = 0; i < repetitions; ++i) {
    rig.state.setText("SV_MONO", i % 2 == 0 ? "Y" : "N");
    prepareScreenBackground(rig.ctx);
    rig.con.present();
  }
  report("full repaint (blank blue <-> shade)", rig.terminal.take());
}

// A 12 x 50 window opened over the main screen, every animation pass shown.
void windows(int repetitions) {
  Rig rig(true);
  rig.con.setAnimationPace(kWindowPassPause, kWindowAnimationBudget);
  drawMainScreen(rig.ctx);
  rig.pending.prompts.clear();
  rig.con.present();
  ScreenImage under = rig.con.saveScreen(0, 0, kLastRow, kLastCol);
  Tally passes, whole;
  for (int i = 0; i < repetitions; ++i) {
    rig.terminal.measure(true);
    window(rig.ctx, 6, 15, 17, 64, slotColours(rig.state, ColourSlot::kBox4), FrameStyle::kDouble);
    rig.con.present();
    Tally one = rig.terminal.take();
    passes.updates += one.updates;
    whole.updates += 1;
    for (Tally* t : {&passes, &whole}) {
      t->bytes += one.bytes;
      t->cells += one.cells;
      t->textBytes += one.textBytes;
      t->runs += one.runs;
      t->cpu += one.cpu;
    }
    rig.terminal.measure(false);
    rig.con.restoreScreen(under);
    rig.con.present();
  }
  report("window 12x50: one animation pass", passes);
  report("window 12x50: whole opening (all passes)", whole);
}

// The highlight moves between two 23-character prompts.
void highlightMoves(int repetitions, Size size) {
  Rig rig(true, size);
  drawMainScreen(rig.ctx);
  rig.pending.prompts.clear();
  const std::string first = "A - ADDITION           ", second = "B - SUBTRACTION        ";
  rig.con.setColour(slotColours(rig.state, ColourSlot::kBox1));
  std::uint8_t plain = rig.con.colours().standard, lit = rig.con.colours().enhanced;
  rig.con.writeText(8, 28, first);
  rig.con.writeText(9, 28, second);
  rig.con.recolour(8, 28, 1, 23, lit);
  rig.con.present();
  rig.terminal.measure(true);
  for (int i = 0; i < repetitions; ++i) {
    bool down = i % 2 == 0;
    rig.con.recolour(8, 28, 1, 23, down ? plain : lit);
    rig.con.recolour(9, 28, 1, 23, down ? lit : plain);
    rig.con.present();
  }
  report(sized("highlight move between two 23-char prompts", size).c_str(), rig.terminal.take());
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Windows opening with the real pace (a pass every 5 ms, a window within 150 ms) and the
// real clock: the time from the call to the last byte read from the terminal, and the
// passes shown. The main screen at start-up opens two windows.
void windowOpenings(int repetitions) {
  struct Opening {
    const char* name;
    std::function<void(Rig&)> open;
  };
  auto box = [](int top, int left, int bottom, int right) {
    return [=](Rig& rig) { window(rig.ctx, top, left, bottom, right, slotColours(rig.state, ColourSlot::kBox4), FrameStyle::kDouble); };
  };
  const Opening openings[] = {
      {"defaults editor's window 1,1,20,76 (38 passes)", box(1, 1, 20, 76)},
      {"exit question's window 10,10,12,69 (30 passes)", box(10, 10, 12, 69)},
      {"menu window 1,25,9,51 (13 passes)", box(1, 25, 9, 51)},
      {"main screen at start-up (13 + 36 passes)", [](Rig& rig) {
         drawMainScreen(rig.ctx);
         rig.pending.prompts.clear();
       }},
  };
  std::printf("\nwindow openings with the real pace, call to last byte read (median of %d):\n", repetitions);
  std::printf("%-52s %9s %9s %9s\n", "window", "ms", "max ms", "updates");
  for (const Opening& opening : openings) {
    std::vector<double> times;
    long shown = 0;
    for (int i = 0; i < repetitions; ++i) {
      Rig rig(true, {}, true);
      rig.con.setAnimationPace(kWindowPassPause, kWindowAnimationBudget);
      rig.con.present();
      rig.terminal.measure(true);
      auto start = std::chrono::steady_clock::now();
      opening.open(rig);
      rig.con.present();
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      shown += rig.terminal.take().updates;
    }
    std::printf("%-52s %9.1f %9.1f %9.1f\n", opening.name, median(times) * 1e3,
                *std::max_element(times.begin(), times.end()) * 1e3, static_cast<double>(shown) / repetitions);
  }
}

}  // namespace
}  // namespace qz

int main(int argc, char** argv) {
  int repetitions = argc > 1 ? std::max(2, std::atoi(argv[1])) : 500;
  std::setlocale(LC_ALL, "C.UTF-8");
  unsetenv("NO_COLOR");
  unsetenv("QUIZL_TEST_IDLE");
  std::printf("terminal xterm-256color, UTF-8, %d repetitions; aim = 2 x changed glyph bytes + %d per run\n",
              repetitions, qz::kCursorMoveBytes);
  qz::printHeader();
  for (qz::Size size : {qz::Size{}, qz::Size{30, 100}}) {
    qz::firstScreen(true, size);
    qz::firstScreen(false, size);
  }
  qz::fullRepaints(repetitions);
  qz::windows(repetitions / 10);
  for (qz::Size size : {qz::Size{}, qz::Size{30, 100}}) qz::highlightMoves(repetitions, size);
  qz::windowOpenings(std::max(3, repetitions / 50));
  return 0;
}
