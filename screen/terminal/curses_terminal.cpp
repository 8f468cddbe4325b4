// The ncursesw backend: renders code-page-437 cells with PC colours and decodes keys.
#include "screen/terminal/curses_terminal.h"

// The console header comes before curses, whose function-like macros clash with its names.
#include "screen/console.h"
#include "screen/cp437.h"
#include "screen/terminal/ascii_glyphs.h"
#include "screen/terminal/terminal_guard.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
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

void endCurses() {
  if (!g_cursesActive) return;
  g_cursesActive = false;
  endwin();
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

// Holds back the signals that end a key wait (resize and stop requests) while it lives,
// so that one arriving between the look at the input and the wait is not missed: the
// wait (ppoll) lets them in atomically.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGWINCH, SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  const sigset_t& before() const { return before_; }

 private:
  sigset_t before_;
};

attr_t videoAttributes(const CellStyle& style) {
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (style.reverse) attrs |= A_REVERSE;
  if (style.underline) attrs |= A_UNDERLINE;
  return attrs;
}

}  // namespace

CursesTerminal::CursesTerminal(std::FILE* out, std::FILE* in, const char* terminalType)
    : out_(out), inputFd_(fileno(in)) {
  installTerminalGuard(endCurses);
  screen_ = newterm(terminalType, out, in);
  if (screen_ == nullptr) {
    const char* type = terminalType ? terminalType : std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal type \"") + (type ? type : "") + "\"");
  }
  set_term(screen_);
  active_ = g_cursesActive = true;
  utf8_ = utf8Locale();
  testIdle_ = envSet("QUIZL_TEST_IDLE");
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(kEscDelayMs);
  wtimeout(stdscr, 0);  // readKey waits with poll(); curses only takes what is there
  startColours();
  findExtendedKeys();
  tooSmall_ = LINES < kRows || COLS < kCols;
  if (tooSmall_) showSizeNotice();
}

CursesTerminal::~CursesTerminal() {
  shutdown();
  if (screen_ != nullptr) delscreen(screen_);
}

void CursesTerminal::startColours() {
  colours_ = has_colors() && !envSet("NO_COLOR");
  if (colours_) {
    start_color();
    use_default_colors();  // pair 0 stays the terminal's own: the reset after each update is shorter
  }
  palette_ = choosePalette(colours_, COLORS, COLOR_PAIRS);
  for (int pair = 1; pair <= pairCount(palette_); ++pair) {
    PairColours colours = pairColours(pair, palette_);
    init_pair(static_cast<short>(pair), static_cast<short>(colours.foreground), static_cast<short>(colours.background));
  }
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

void CursesTerminal::drawCell(int row, int col) {
  const Cell& cell = shown_.at(row, col);
  CellStyle style = cellStyle(cell.attr, palette_);
  attr_t attrs = videoAttributes(style);
  std::uint8_t code = style.blank ? ' ' : cell.ch;
  wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToUnicode(code)), L'\0'};
  if (utf8_ && wcwidth(glyph[0]) == 1) {
    cchar_t wide{};
    setcchar(&wide, glyph, attrs, static_cast<short>(style.pair), nullptr);
    mvwadd_wch(stdscr, row, col, &wide);
    return;
  }
  AsciiGlyph ascii = asciiGlyph(code);
  chtype ch = ascii.acs ? NCURSES_ACS(ascii.ch) : static_cast<unsigned char>(ascii.ch);
  mvwaddch(stdscr, row, col, ch | attrs | COLOR_PAIR(style.pair));
}

void CursesTerminal::drawAll() {
  werase(stdscr);
  clearok(stdscr, TRUE);
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col) drawCell(row, col);
}

// Shows the cursor at its cell, or hides it and lets curses leave it where output ends.
void CursesTerminal::placeCursor() {
  curs_set(cursorShown_ ? 1 : 0);
  leaveok(stdscr, cursorShown_ ? FALSE : TRUE);
  if (cursorShown_ && CellGrid::contains(cursorRow_, cursorCol_)) wmove(stdscr, cursorRow_, cursorCol_);
}

void CursesTerminal::present(const CellGrid& grid, bool cursorShown, int row, int col) {
  if (!active_) return;
  if (tooSmall_ || !drawn_) {
    shown_ = grid;  // drawn whole once the terminal is big enough
  } else {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        if (!(shown_.at(r, c) == grid.at(r, c))) {
          shown_.at(r, c) = grid.at(r, c);
          drawCell(r, c);
        }
  }
  cursorShown_ = cursorShown;
  cursorRow_ = row;
  cursorCol_ = col;
  if (tooSmall_) return;
  if (!drawn_) drawAll();
  drawn_ = true;
  placeCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

// --- input -------------------------------------------------------------------

int CursesTerminal::readKey(double timeoutSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  SignalsHeld held;
  bool inputSignalled = false;
  for (;;) {
    stopIfSignalled();
    wint_t read = 0;
    int kind = wget_wch(stdscr, &read);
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
  if (kind == KEY_CODE_YES && codeOrChar == KEY_RESIZE) {
    onResize();
    return 0;
  }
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
  std::fflush(out_);
  [[maybe_unused]] ssize_t written = write(fileno(out_), kIdleMarker.data(), kIdleMarker.size());
}

void CursesTerminal::stopIfSignalled() const {
  if (int signal = pendingStopSignal(); signal != 0)
    throw ProgramExit{128 + signal, std::string("quizl: stopped by signal: ") + strsignal(signal)};
}

void CursesTerminal::discardInput() {
  if (active_) flushinp();
}

// --- resizing ----------------------------------------------------------------

void CursesTerminal::onResize() {
  tooSmall_ = LINES < kRows || COLS < kCols;
  if (tooSmall_) {
    showSizeNotice();
    return;
  }
  drawAll();
  placeCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::showSizeNotice() {
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  std::string notice = "Please make this window at least 80 x 25 (now " + std::to_string(COLS) + " x " +
                       std::to_string(LINES) + ").";
  mvwaddnstr(stdscr, 0, 0, notice.c_str(), COLS);
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace qz
