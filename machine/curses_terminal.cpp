// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend: the screen writer's bytes go straight to the terminal; curses
// sets the terminal up, gives its capabilities and decodes keys, and never draws.
#include "machine/curses_terminal.h"

// The console header comes before curses, whose function-like macros clash with its names.
#include "console/console.h"
#include "console/keys.h"
#include "machine/file_descriptor.h"
#include "machine/terminal_guard.h"
#include "machine/terminfo_caps.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace qz {
namespace {

constexpr std::string_view kIdleMarker = "\033]777;idle\007";
constexpr int kEscDelayMs = 25;

// The program's modes: every key as it is typed, nothing echoed, no signal keys, no flow
// control and no translation of Return or of a newline (curses' raw, noecho and nonl),
// so a newline is a plain move down.
termios programModes(termios modes) {
  modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | ISIG | IEXTEN));
  modes.c_iflag &= static_cast<tcflag_t>(~(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP));
  modes.c_oflag &= static_cast<tcflag_t>(~ONLCR);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

int envNumber(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atoi(value) : 0;
}

// An environment variable set to `value` while it lives, then given its old value back.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~EnvOverride() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Starts curses for its key decoding and terminfo only: its output goes nowhere, so no
// byte of its own can reach the terminal out of order with the program's, and its
// windows stay 1 x 1 (curses sizes them and its output buffer from LINES and COLUMNS).
screen* startCursesQuiet(const char* terminalType, std::FILE* nowhere, std::FILE* in) {
  EnvOverride lines("LINES", "1");
  EnvOverride columns("COLUMNS", "1");
  return newterm(terminalType, nowhere, in);
}

// The bytes that start the program's use of the terminal: the alternate screen, the
// line-drawing set made ready, and the keypad's transmit mode.
std::string enterSequence() { return stringCap("smcup") + stringCap("enacs") + stringCap("smkx"); }

// The bytes that end it: plain attributes, the normal character set, a visible cursor,
// the keypad's local mode, and the user's own screen, or a cleared one where the
// terminal has no alternate screen.
std::string leaveSequence(const std::string& restore) {
  std::string leave = stringCap("rmcup");
  return restore + stringCap("rmkx") + (leave.empty() ? stringCap("clear") : leave);
}

bool envSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool utf8Locale() {
  std::string_view codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8";
}

// Holds back the signals that end a key wait (resize, stop and suspend requests) while
// it lives, so that one arriving between the look at the input and the wait is not
// missed: the wait (ppoll) lets them in atomically.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGWINCH, SIGINT, SIGTERM, SIGHUP, SIGTSTP}) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  const sigset_t& before() const { return before_; }

 private:
  sigset_t before_;
};

}  // namespace

CursesTerminal::CursesTerminal(std::FILE* out, std::FILE* in, const char* terminalType)
    : outputFd_(fileno(out)), inputFd_(fileno(in)) {
  if (!isatty(inputFd_) || !isatty(outputFd_))
    throw std::runtime_error("the keyboard and the screen must be a terminal (input or output is redirected)");
  nowhere_.reset(std::fopen("/dev/null", "w"));
  if (!nowhere_) throw std::runtime_error(std::string("cannot open /dev/null: ") + std::strerror(errno));
  installTerminalGuard(giveTerminalBack);
  catchSuspensionAndResize();
  screen_ = startCursesQuiet(terminalType, nowhere_.get(), in);
  if (screen_ == nullptr) {
    const char* type = terminalType ? terminalType : std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type \"") + (type ? type : "") + "\"");
  }
  set_term(screen_);
  testIdle_ = envSet("QUIZL_TEST_IDLE");
  keyboard_ = newpad(1, 1);
  keypad(keyboard_, TRUE);
  meta(keyboard_, TRUE);  // bytes above 127 come whole
  set_escdelay(kEscDelayMs);
  wtimeout(keyboard_, 0);  // readKey waits with poll(); curses only takes what is there
  extended_ = bindExtendedKeys();
  termios userModes{};
  if (tcgetattr(inputFd_, &userModes) != 0)
    throw std::runtime_error(std::string("cannot read the terminal's modes: ") + std::strerror(errno));
  const termios modes = programModes(userModes);
  TerminalCaps caps = loadTerminalCaps(has_colors() && !envSet("NO_COLOR"), utf8Locale(), &modes);
  if (caps.cup.empty())
    throw std::runtime_error(std::string("the terminal type \"") + termname() + "\" cannot place the cursor");
  colours_ = caps.palette != Palette::kMonochrome;
  writer_.emplace(std::move(caps));
  startSession(userModes, modes);
  measureSize();
  tooSmall_ = rows_ < kRows || cols_ < kCols;
  if (tooSmall_) showSizeNotice();
  else writer_->forgetScreen(rows_, cols_);
}

CursesTerminal::~CursesTerminal() {
  shutdown();
  if (keyboard_ != nullptr) delwin(keyboard_);
  if (screen_ != nullptr) delscreen(screen_);
}

// Sets the program's modes and starts its use of the screen, keeping what the signal
// handlers need to give the terminal back.
void CursesTerminal::startSession(const termios& userModes, const termios& programModes) {
  takeTerminal(TerminalSession{inputFd_, outputFd_, userModes, programModes, enterSequence(),
                               leaveSequence(writer_->restoreSequence())});
  active_ = true;
}

void CursesTerminal::shutdown() {
  if (!active_) return;
  active_ = false;
  giveTerminalBack();
}

// --- output ------------------------------------------------------------------

void CursesTerminal::send(std::string_view bytes) const {
  writeAll(outputFd_, bytes);  // a terminal that has gone takes nothing more
}

void CursesTerminal::draw() { send(writer_->update(shown_, cursorShown_, cursorRow_, cursorCol_)); }

void CursesTerminal::present(const CellGrid& grid, bool cursorShown, int row, int col) {
  shown_ = grid;
  cursorShown_ = cursorShown;
  cursorRow_ = row;
  cursorCol_ = col;
  if (!active_) return;
  if (takeResumed()) redrawAfterSuspension();
  else if (!tooSmall_) draw();  // drawn whole once the terminal is big enough
}

void CursesTerminal::redrawAfterSuspension() {
  idleAnnounced_ = false;
  writer_->forgetTerminal(rows_, cols_);
  if (tooSmall_) showSizeNotice();
  else draw();
}

// --- input -------------------------------------------------------------------

bool CursesTerminal::keyWaiting() {
  if (keyAhead_ == 0 && active_) keyAhead_ = readKey(0);
  return keyAhead_ != 0;
}

int CursesTerminal::readKey(double timeoutSeconds) {
  if (const int ahead = std::exchange(keyAhead_, 0); ahead != 0) return ahead;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  SignalsHeld held;
  for (;;) {
    stopIfSignalled();
    if (takeResumed()) redrawAfterSuspension();
    if (takeResized()) onResize();
    int read = wgetch(keyboard_);
    if (read != ERR) {
      idleAnnounced_ = false;
      int key = decode(read);
      if (key == keys::kEsc && tooSmall_) throw ProgramExit{0, {}};
      if (key != 0 && !tooSmall_) return key;
      continue;
    }
    double remaining = -1;
    if (timeoutSeconds >= 0) {
      remaining = timeoutSeconds - std::chrono::duration<double>(Clock::now() - start).count();
      if (remaining <= 0) return 0;
    }
    announceIdle();
    if (waitForInput(remaining, held.before())) stopIfInputEnded();
  }
}

// A key code, a typed character once its last byte has come, or 0 (nothing yet, or
// nothing the program has a code for).
int CursesTerminal::decode(int read) {
  if (read >= KEY_MIN) {
    typed_.reset();
    return keyFromCursesCode(read, extended_);
  }
  std::optional<char32_t> character = typed_.add(static_cast<unsigned char>(read));
  return character ? keyFromCharacter(*character) : 0;
}

// Waits for input for at most `seconds` (negative: no limit) with the signal mask
// `during`; true when input is readable. A signal ends the wait early; a hung-up
// terminal ends the program.
bool CursesTerminal::waitForInput(double seconds, const sigset_t& during) {
  pollfd input{inputFd_, POLLIN, 0};
  timespec limit{};
  if (seconds >= 0) {
    limit.tv_sec = static_cast<time_t>(seconds);
    limit.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
  }
  int ready = ppoll(&input, 1, seconds < 0 ? nullptr : &limit, &during);
  if (ready < 0) return false;  // interrupted: the caller looks at the signal flag and the clock
  if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(input.revents & POLLIN))
    throw ProgramExit{128 + SIGHUP, "quizl: the terminal was closed"};
  return ready > 0;
}

// Readable with nothing to read is the end of the input: whatever is typed, even bytes
// that make no key, is something to read.
void CursesTerminal::stopIfInputEnded() const {
  int pending = 0;
  if (ioctl(inputFd_, FIONREAD, &pending) != 0 || pending == 0)
    throw ProgramExit{1, "quizl: the keyboard input has ended"};
}

void CursesTerminal::announceIdle() {
  if (!testIdle_ || idleAnnounced_) return;
  idleAnnounced_ = true;
  send(kIdleMarker);
}

void CursesTerminal::stopIfSignalled() const {
  if (int signal = pendingStopSignal(); signal != 0)
    throw ProgramExit{128 + signal, std::string("quizl: stopped by signal: ") + strsignal(signal)};
}

void CursesTerminal::discardInput() {
  if (!active_) return;
  tcflush(inputFd_, TCIFLUSH);
  flushinp();
  typed_.reset();
  keyAhead_ = 0;
}

// --- resizing ----------------------------------------------------------------

// The terminal's size: LINES and COLUMNS from the environment outrank the terminal's
// own figures, and the terminal type's figures stand in for both.
void CursesTerminal::measureSize() {
  rows_ = std::max(tigetnum("lines"), 0);
  cols_ = std::max(tigetnum("cols"), 0);
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    cols_ = size.ws_col;
  }
  if (int lines = envNumber("LINES"); lines > 0) rows_ = lines;
  if (int columns = envNumber("COLUMNS"); columns > 0) cols_ = columns;
}

void CursesTerminal::onResize() {
  idleAnnounced_ = false;
  measureSize();
  tooSmall_ = rows_ < kRows || cols_ < kCols;
  if (tooSmall_) {
    showSizeNotice();
    return;
  }
  writer_->forgetScreen(rows_, cols_);
  draw();
}

namespace {

// The text in lines of at most `width` characters, broken at blanks (a longer word is cut),
// joined by line ends, so that a narrow terminal shows all of it.
std::string wrapped(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t lineLength = 0;
  while (!text.empty() && width > 0) {
    const std::size_t wordEnd = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, std::min(wordEnd, width));
    text.remove_prefix(std::min(wordEnd + 1, text.size()));
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      out += "\r\n";
      lineLength = 0;
    }
    if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
  }
  return out;
}

}  // namespace

void CursesTerminal::showSizeNotice() {
  const std::string notice = "Please make this window at least 80 x 25 (now " + std::to_string(cols_) + " x " +
                             std::to_string(rows_) + "), or press Esc to leave.";
  send(writer_->notice(wrapped(notice, static_cast<std::size_t>(std::max(cols_, 0)))));
}

}  // namespace qz
