// The terminal backend: the screen writer's bytes go straight to the terminal; curses
// sets the terminal up, gives its capabilities and decodes keys, and never draws.
#include "machine/curses_terminal.h"

// The console header comes before curses, whose function-like macros clash with its names.
#include "console/console.h"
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

namespace qz {
namespace {

// Codes this backend gives to keys that a terminal type does not name itself.
constexpr int kOwnCtrlLeft = 0x1001;
constexpr int kOwnCtrlRight = 0x1002;
constexpr int kOwnCtrlHome = 0x1003;
constexpr int kOwnCtrlBackspace = 0x1004;

constexpr std::string_view kIdleMarker = "\033]777;idle\007";
constexpr int kEscDelayMs = 25;

bool g_cursesActive = false;
// Set by SIGWINCH; the key reader looks at the terminal's size again.
volatile std::sig_atomic_t g_resized = 0;
// What gives the terminal back plain attributes and its cursor, kept ready for the
// signal handlers (which may only write).
int g_outputFd = -1;
char g_restoreBytes[128];
std::size_t g_restoreLength = 0;
// What puts the cursor on the last row once curses has ended, where curses, which knows
// only one row, leaves it on the first (only on terminals without an alternate screen).
char g_leaveBytes[32];
std::size_t g_leaveLength = 0;

void endCurses() {
  if (!g_cursesActive) return;
  g_cursesActive = false;
  writeAll(g_outputFd, {g_restoreBytes, g_restoreLength});
  endwin();
  writeAll(g_outputFd, {g_leaveBytes, g_leaveLength});
}

// Suspension by SIGTSTP from outside (Ctrl+Z is only a key in raw mode): curses' own
// handler ends its mode, stops the process and, once continued, starts its mode again
// and clears the screen. Around it the terminal gets plain attributes and its cursor
// before, and a full redraw after.
void (*g_cursesSuspend)(int) = nullptr;
volatile std::sig_atomic_t g_resumed = 0;

void onSuspend(int signal) {
  if (!g_cursesActive || g_cursesSuspend == nullptr) {
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);  // stops the process once this handler returns
    return;
  }
  writeAll(g_outputFd, {g_restoreBytes, g_restoreLength});
  g_cursesSuspend(signal);
  g_resumed = 1;
}

void wrapCursesSuspend() {
  struct sigaction action {};
  sigaction(SIGTSTP, nullptr, &action);
  bool cursesHandles = !(action.sa_flags & SA_SIGINFO) && action.sa_handler != SIG_DFL &&
                       action.sa_handler != SIG_IGN && action.sa_handler != onSuspend;
  if (!cursesHandles) return;
  g_cursesSuspend = action.sa_handler;
  action.sa_handler = onSuspend;
  sigaction(SIGTSTP, &action, nullptr);
}

void keepRestoreBytes(int fd, const std::string& bytes) {
  g_outputFd = fd;
  g_restoreLength = std::min(bytes.size(), sizeof g_restoreBytes);
  std::memcpy(g_restoreBytes, bytes.data(), g_restoreLength);
}

void onWindowChange(int) { g_resized = 1; }

// Takes SIGWINCH before curses starts, so curses leaves it alone: curses never learns the
// terminal's size and keeps its windows at 1 x 1, as it only reads keys here.
void catchWindowChanges() {
  struct sigaction action {};
  action.sa_handler = onWindowChange;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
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

// Starts curses with windows of 1 x 1: curses sizes stdscr and its two screen copies
// (some 170 KiB at 80 x 25) from LINES and COLUMNS, which outrank the terminal's own size.
// Only where the terminal tells its size; elsewhere curses' own figure is the one used.
screen* startCursesSmall(const char* terminalType, std::FILE* out, std::FILE* in) {
  winsize size{};
  if (ioctl(fileno(out), TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return newterm(terminalType, out, in);
  EnvOverride lines("LINES", "1");
  EnvOverride columns("COLUMNS", "1");
  return newterm(terminalType, out, in);
}

// The scroll region over all `rows`: curses, knowing one row, has set it to that row.
std::string wholeScrollRegion(int rows) {
  std::string region = stringCap("csr");
  return region.empty() ? region : tiparm(region.c_str(), 0, std::max(rows, 1) - 1);
}

void keepLeaveBytes(int rows) {
  std::string cup = stringCap("cup");
  std::string leave;
  if (stringCap("rmcup").empty() && !cup.empty()) leave = tiparm(cup.c_str(), std::max(rows, 1) - 1, 0);
  g_leaveLength = 0;  // what a signal handler may send meanwhile: nothing
  if (leave.size() > sizeof g_leaveBytes) return;
  std::memcpy(g_leaveBytes, leave.data(), leave.size());
  g_leaveLength = leave.size();
}

bool envSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool utf8Locale() {
  std::string_view codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8";
}

// The code a terminfo string capability's key sequence is bound to, binding it to
// `ownCode` when curses has no code for it; `fallback` (the xterm sequence) is bound too.
int bindKey(const char* capability, const char* fallback, int ownCode) {
  int code = 0;
  char* sequence = tigetstr(capability);
  bool known = sequence != nullptr && sequence != reinterpret_cast<char*>(-1) && *sequence != '\0';
  if (known) code = key_defined(sequence);
  if (code <= 0) code = ownCode;
  if (known) define_key(sequence, code);
  define_key(fallback, code);
  return code;
}

// Home, End and the arrows as other terminals (and tmux) send them, in both cursor-key
// modes: a terminal that ignores the keypad-transmit mode still sends the normal ones.
void bindKeyVariants() {
  for (const char* home : {"\033[1~", "\033[7~", "\033[H", "\033OH"}) define_key(home, KEY_HOME);
  for (const char* end : {"\033[4~", "\033[8~", "\033[F", "\033OF"}) define_key(end, KEY_END);
  const int arrows[] = {KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT};
  for (int i = 0; i < 4; ++i) {
    const char normal[] = {'\033', '[', static_cast<char>('A' + i), '\0'};
    const char application[] = {'\033', 'O', static_cast<char>('A' + i), '\0'};
    define_key(normal, arrows[i]);
    define_key(application, arrows[i]);
  }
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
  installTerminalGuard(endCurses);
  catchWindowChanges();
  screen_ = startCursesSmall(terminalType, out, in);
  if (screen_ == nullptr) {
    const char* type = terminalType ? terminalType : std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type \"") + (type ? type : "") + "\"");
  }
  set_term(screen_);
  active_ = g_cursesActive = true;
  testIdle_ = envSet("QUIZL_TEST_IDLE");
  raw();
  noecho();
  nonl();
  keyboard_ = newpad(1, 1);
  keypad(keyboard_, TRUE);  // sends keypad-transmit, and with it curses' start-up output
  intrflush(keyboard_, FALSE);
  set_escdelay(kEscDelayMs);
  wtimeout(keyboard_, 0);  // readKey waits with poll(); curses only takes what is there
  findExtendedKeys();
  TerminalCaps caps = loadTerminalCaps(has_colors() && !envSet("NO_COLOR"), utf8Locale(), outputFd_);
  if (caps.cup.empty()) {
    shutdown();
    throw std::runtime_error(std::string("the terminal type \"") + termname() + "\" cannot place the cursor");
  }
  colours_ = caps.palette != Palette::kMonochrome;
  writer_.emplace(std::move(caps));
  keepRestoreBytes(outputFd_, writer_->restoreSequence());
  wrapCursesSuspend();
  measureSize();
  send(wholeScrollRegion(rows_));
  tooSmall_ = rows_ < kRows || cols_ < kCols;
  if (tooSmall_) showSizeNotice();
  else writer_->forgetScreen(rows_ == kRows && cols_ == kCols);
}

CursesTerminal::~CursesTerminal() {
  shutdown();
  if (keyboard_ != nullptr) delwin(keyboard_);
  if (screen_ != nullptr) delscreen(screen_);
}

void CursesTerminal::findExtendedKeys() {
  extended_.ctrlLeft = bindKey("kLFT5", "\033[1;5D", kOwnCtrlLeft);
  extended_.ctrlRight = bindKey("kRIT5", "\033[1;5C", kOwnCtrlRight);
  extended_.ctrlHome = bindKey("kHOM5", "\033[1;5H", kOwnCtrlHome);
  extended_.ctrlBackspace = kOwnCtrlBackspace;
  define_key("\033[127;5u", kOwnCtrlBackspace);
  bindKeyVariants();
}

void CursesTerminal::shutdown() {
  if (!active_) return;
  active_ = false;
  if (g_cursesActive) {
    set_term(screen_);
    endCurses();
  }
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
  if (g_resumed) redrawAfterSuspension();
  else if (!tooSmall_) draw();  // drawn whole once the terminal is big enough
}

void CursesTerminal::redrawAfterSuspension() {
  g_resumed = 0;
  idleAnnounced_ = false;
  send(wholeScrollRegion(rows_));
  writer_->forgetTerminal(rows_ == kRows && cols_ == kCols);
  if (tooSmall_) showSizeNotice();
  else draw();
}

// --- input -------------------------------------------------------------------

int CursesTerminal::readKey(double timeoutSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  SignalsHeld held;
  bool inputSignalled = false;
  for (;;) {
    stopIfSignalled();
    if (g_resumed) redrawAfterSuspension();
    if (g_resized) onResize();
    wint_t read = 0;
    int kind = wget_wch(keyboard_, &read);
    if (kind != ERR) {
      idleAnnounced_ = false;
      inputSignalled = false;
      int key = decode(kind, static_cast<unsigned>(read));
      if (key != 0 && !tooSmall_) return key;
      continue;
    }
    int pending = 0;
    if (inputSignalled && (ioctl(inputFd_, FIONREAD, &pending) != 0 || pending == 0))
      throw ProgramExit{1, "quizl: the keyboard input has ended"};
    double remaining = -1;
    if (timeoutSeconds >= 0) {
      remaining = timeoutSeconds - std::chrono::duration<double>(Clock::now() - start).count();
      if (remaining <= 0) return 0;
    }
    announceIdle();
    inputSignalled = waitForInput(remaining, held.before());
  }
}

int CursesTerminal::decode(int kind, unsigned codeOrChar) {
  if (kind == KEY_CODE_YES) return keyFromCursesCode(static_cast<int>(codeOrChar), extended_);
  return keyFromCharacter(static_cast<char32_t>(codeOrChar));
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
  if (active_) flushinp();
}

// --- resizing ----------------------------------------------------------------

// The terminal's size as curses would take it: LINES and COLUMNS from the environment
// outrank the terminal's own figures, and curses' start-up figure stands in for both.
void CursesTerminal::measureSize() {
  rows_ = LINES;
  cols_ = COLS;
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    cols_ = size.ws_col;
  }
  if (int lines = envNumber("LINES"); lines > 0) rows_ = lines;
  if (int columns = envNumber("COLUMNS"); columns > 0) cols_ = columns;
  keepLeaveBytes(rows_);
}

void CursesTerminal::onResize() {
  g_resized = 0;
  idleAnnounced_ = false;
  measureSize();
  tooSmall_ = rows_ < kRows || cols_ < kCols;
  if (tooSmall_) {
    showSizeNotice();
    return;
  }
  writer_->forgetScreen(rows_ == kRows && cols_ == kCols);
  draw();
}

void CursesTerminal::showSizeNotice() {
  std::string notice = "Please make this window at least 80 x 25 (now " + std::to_string(cols_) + " x " +
                       std::to_string(rows_) + ").";
  notice.resize(std::min(notice.size(), static_cast<std::size_t>(std::max(cols_, 0))));
  send(writer_->notice(notice));
}

}  // namespace qz
