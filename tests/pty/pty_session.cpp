// SPDX-License-Identifier: GPL-3.0-or-later
// The pseudo-terminal session: forkpty, libvterm, idle markers, exit status and modes.
#include "pty/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "console/cp437.h"

// Declared so that childEnvironment can copy this process's environment.
extern char** environ;

namespace qz::pty {
namespace {

// The bytes the program writes when it starts waiting for a key; takeOutput counts each complete
// occurrence in markers_.
constexpr std::string_view kIdleMarker = "\033]777;idle\007";

using SteadyClock = std::chrono::steady_clock;

// Negative once the deadline has passed; each caller treats a value of zero or less as a timeout.
double secondsLeft(SteadyClock::time_point deadline) {
  return std::chrono::duration<double>(deadline - SteadyClock::now()).count();
}

// Converts to whole microseconds, so 10 seconds becomes 10,000,000 µs.
SteadyClock::time_point deadlineAfter(double seconds) {
  return SteadyClock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
}

// The code-page-437 code whose glyph is this code point ('?' when none is).
std::uint8_t cp437FromCodePoint(std::uint32_t cp) {
  // Printable ASCII maps to itself without a search.
  if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint8_t>(cp);
  // The search runs downward and stops before 0, so code 0 never matches. When two codes have the
  // same glyph, the higher code wins; no match gives '?'.
  for (int code = 255; code > 0; --code)
    if (cp437ToUnicode(static_cast<std::uint8_t>(code)) == cp) return static_cast<std::uint8_t>(code);
  return '?';
}

int colourIndex(const VTermColor& colour) {
  // -1 for either default colour, the palette index for an indexed colour, and -2 for anything
  // else.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // a direct colour: the program never sends one
}

}  // namespace

PtySession::PtySession(SessionOptions options) {
  // The terminal and its callbacks are set up before start() runs, so that output read right after
  // the fork is already parsed into the screen.
  vt_ = vterm_new(options.rows, options.cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &PtySession::onKeyboardOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // Only the fourth slot, for terminal properties, is set. The table is static because the screen
  // keeps a pointer to it for as long as the session lives.
  static const VTermScreenCallbacks callbacks = {
      nullptr, nullptr, nullptr, &PtySession::onTermProp, nullptr, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // With the alternate screen enabled, a switch by the program reaches onTermProp and updates
  // altScreen_.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  workDir_ = options.workDir;
  // The temporary directory is owned by ownWorkDir_ and lives exactly as long as this session.
  if (workDir_.empty()) {
    workDir_ = ownWorkDir_.emplace("quizl-e2e").path();
  }
  start(options);
}

PtySession::~PtySession() {
  // The child is killed and waited for before its descriptors close, so no zombie process is left
  // behind.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  if (master_ >= 0) close(master_);
  if (stderrPipe_ >= 0) close(stderrPipe_);
  vterm_free(vt_);
}

std::vector<std::string> PtySession::childEnvironment(const SessionOptions& options) const {
  // A map collapses duplicate names so that a later assignment wins, and it yields the entries
  // sorted by name.
  std::map<std::string, std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    auto equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    std::string name(text.substr(0, equals));
    // Locale, size, terminal and the program's own QUIZL_ settings from the developer's shell are
    // dropped, so only the fixed defaults below and the test's own entries reach the program.
    if (name.starts_with("LC_") || name.starts_with("QUIZL_") || name == "LANG" || name == "NO_COLOR" ||
        name == "COLUMNS" || name == "LINES" || name == "TERM")
      continue;
    env[name] = text.substr(equals + 1);
  }
  env["TERM"] = options.terminalType;
  env["LANG"] = "C.UTF-8";
  env["QUIZL_TEST_IDLE"] = "1";
  env["QUIZL_NO_ANIMATION"] = "1";
  env["QUIZL_SOUND"] = "off";  // tests never sound a developer's speaker
  // Applied last, so test entries override the defaults. An entry without '=' sets an empty value:
  // "FOO" becomes "FOO=".
  for (const std::string& entry : options.environment) {
    auto equals = entry.find('=');
    env[entry.substr(0, equals)] = equals == std::string::npos ? "" : entry.substr(equals + 1);
  }
  std::vector<std::string> list;
  for (const auto& [name, value] : env) list.push_back(name + "=" + value);
  return list;
}

void PtySession::start(const SessionOptions& options) {
  // The strings are copied into locals whose buffers the char* arrays point into; they must stay
  // alive in this frame until execve.
  std::vector<std::string> env = childEnvironment(options);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string binary = options.binary;
  std::vector<std::string> arguments = options.arguments;
  std::vector<char*> argv{binary.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::string dir = workDir_.string();

  int errPipe[2];
  // Both ends close on exec. The child's dup2 onto stderr makes a descriptor without that flag, so
  // only the program's stderr stays open on the write end.
  if (pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  // forkpty gives the child the slave side, already at the requested size, as its terminal. The
  // pipe then replaces stderr, keeping error output off the screen.
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty failed: ") + std::strerror(errno));
  if (pid_ == 0) {
    rlimit noCore{0, 0};  // tests that crash the program on purpose leave no core file
    setrlimit(RLIMIT_CORE, &noCore);
    dup2(errPipe[1], STDERR_FILENO);
    if (options.fileSizeLimit >= 0) {
      rlimit fileSize{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &fileSize);
    }
    // The status 126 for a failed chdir and 127 for a failed exec reach exitStatus() and tell the
    // two failures apart.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // The parent closes its write end so that reads see end of file once the child side is closed.
  close(errPipe[1]);
  stderrPipe_ = errPipe[0];
  // Non-blocking, so a full terminal buffer gives EAGAIN in flushKeys instead of hanging.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(stderrPipe_, F_SETFL, fcntl(stderrPipe_, F_GETFL) | O_NONBLOCK);
}

// --- keyboard ------------------------------------------------------------------

void PtySession::onKeyboardOutput(const char* bytes, std::size_t length, void* self) {
  // libvterm's encoding of a key press, or its answer to a query, is queued here and written by
  // flushKeys.
  static_cast<PtySession*>(self)->pendingKeys_.append(bytes, length);
}

int PtySession::onTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto* session = static_cast<PtySession*>(self);
  // Returning 1 tells libvterm the property was handled.
  if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible_ = value->boolean != 0;
  if (prop == VTERM_PROP_ALTSCREEN) session->altScreen_ = value->boolean != 0;
  return 1;
}

void PtySession::type(std::string_view utf8) { sendRaw(utf8); }

// libvterm encodes the key into pendingKeys_. The marker count is recorded before the write, so
// waitIdle needs a marker produced after this key.
void PtySession::press(VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(vt_, key, modifiers);
  markersAtSend_ = markers_;
  flushKeys();
}

void PtySession::pressFunctionKey(int number) {
  press(static_cast<VTermKey>(VTERM_KEY_FUNCTION(number)));
}

void PtySession::sendRaw(std::string_view bytes) {
  pendingKeys_.append(bytes);
  markersAtSend_ = markers_;
  flushKeys();
}

// Writes what libvterm produced (keys, answers to queries) to the program in one go.
void PtySession::flushKeys() {
  // Loops until every byte is written. On EAGAIN it reads the program's output for 10 ms so the
  // program can go on and drain its input; any error other than EINTR abandons the rest.
  std::size_t done = 0;
  while (done < pendingKeys_.size() && master_ >= 0) {
    ssize_t n = write(master_, pendingKeys_.data() + done, pendingKeys_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pump(0.01);
    } else if (n < 0 && errno != EINTR) {
      break;
    }
  }
  // Cleared even after an error, so unsent bytes are never written later ahead of newer keys.
  pendingKeys_.clear();
}

void PtySession::resize(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  // libvterm is resized before the pseudo-terminal so that the program's redraw is parsed at the
  // new size. The resize counts as a send for waitIdle.
  vterm_set_size(vt_, rows, cols);
  markersAtSend_ = markers_;
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::sendSignal(int signal) {
  markersAtSend_ = markers_;
  if (pid_ > 0) kill(pid_, signal);
}

// --- reading -------------------------------------------------------------------

void PtySession::takeOutput(const char* bytes, std::size_t length) {
  output_.append(bytes, length);
  for (std::size_t i = 0; i < length; ++i) {
    // markerMatch_ counts the marker bytes matched so far and carries across reads, so a marker
    // split between two reads still counts. On a mismatch, a byte equal to the marker's first byte
    // restarts the match at 1; otherwise it restarts at 0.
    if (bytes[i] == kIdleMarker[markerMatch_]) {
      if (++markerMatch_ == kIdleMarker.size()) {
        ++markers_;
        markerMatch_ = 0;
      }
    } else {
      markerMatch_ = bytes[i] == kIdleMarker[0] ? 1 : 0;
    }
  }
  // Flushing damage after each write keeps cell() current. Answers libvterm makes to queries in
  // the output are queued and written at once.
  vterm_input_write(vt_, bytes, length);
  vterm_screen_flush_damage(screen_);
  if (!pendingKeys_.empty()) flushKeys();
}

// Reads what the program wrote within the time; false when nothing came.
bool PtySession::pump(double timeoutSeconds) {
  // poll ignores a negative descriptor, so once output has ended only the error pipe is watched.
  pollfd fds[2] = {{outputEnded_ ? -1 : master_, POLLIN, 0}, {stderrPipe_, POLLIN, 0}};
  // Rounded up, so 0.0001 s waits 1 ms; only a zero or negative timeout polls without waiting.
  int timeoutMs = static_cast<int>(std::ceil(std::max(timeoutSeconds, 0.0) * 1000.0));
  // With both descriptors gone there is nothing to wait for, so the call returns at once rather
  // than sleeping out the timeout.
  if (fds[0].fd < 0 && fds[1].fd < 0) return false;
  if (poll(fds, 2, timeoutMs) <= 0) return false;
  bool got = false;
  char buffer[8192];
  if (fds[1].revents != 0) {
    ssize_t n = read(stderrPipe_, buffer, sizeof buffer);
    if (n > 0) {
      stderr_.append(buffer, static_cast<std::size_t>(n));
      got = true;
    } else if (n == 0) {
      // End of file on the error pipe: it is closed and marked -1, which also ends the draining
      // loop in waitExit.
      close(stderrPipe_);
      stderrPipe_ = -1;
    }
  }
  if (fds[0].revents != 0) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      takeOutput(buffer, static_cast<std::size_t>(n));
      got = true;
    } else if (n < 0 && errno == EIO) {
      // Every slave descriptor is closed: the program has ended. The master stays
      // open for its terminal modes.
      outputEnded_ = true;
      // The program has ended, so this waits for its status.
      reap(true);
    }
  }
  return got;
}

void PtySession::reap(bool wait) {
  // The child has already been reaped, or was never started.
  if (pid_ <= 0) return;
  int status = 0;
  pid_t done = waitpid(pid_, &status, wait ? 0 : WNOHANG);
  if (done != pid_) return;
  // A normal exit gives its code, a signal gives 128 plus its number (SIGKILL, 9, gives 137), and
  // anything else gives -1.
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  pid_ = -1;
}

// --- waiting -------------------------------------------------------------------

testing::AssertionResult PtySession::waitIdle(double timeoutSeconds) {
  auto deadline = deadlineAfter(timeoutSeconds);
  // Only markers seen since the last send count, so an earlier idle announcement cannot satisfy
  // the wait.
  while (markers_ <= markersAtSend_) {
    if (pid_ <= 0) return failure("the program ended while a key wait was expected");
    if (secondsLeft(deadline) <= 0) return failure("the program did not wait for a key in time");
    pump(secondsLeft(deadline));
    // The non-blocking reap notices the program's end, setting pid_ to -1 so the next pass reports
    // it.
    reap(false);
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult PtySession::waitForText(std::string_view utf8, double timeoutSeconds) {
  auto deadline = deadlineAfter(timeoutSeconds);
  // screenText ends each row with a newline, so the text matches within one row unless it contains
  // the newline itself.
  while (screenText().find(utf8) == std::string::npos) {
    if (pid_ <= 0) return failure("the program ended before \"" + std::string(utf8) + "\" appeared");
    if (secondsLeft(deadline) <= 0) return failure("\"" + std::string(utf8) + "\" did not appear in time");
    pump(secondsLeft(deadline));
    reap(false);
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult PtySession::waitExit(double timeoutSeconds) {
  auto deadline = deadlineAfter(timeoutSeconds);
  while (pid_ > 0) {
    if (secondsLeft(deadline) <= 0) return failure("the program did not end in time");
    // Each wait is capped at 50 ms, so reap checks for the program's end at least that often.
    pump(std::min(secondsLeft(deadline), 0.05));
    reap(false);
  }
  // Takes in the output that is already waiting, without blocking.
  while (pump(0)) {
  }
  // Keeps reading error output until the pipe closes, allowing up to half a second per read, so
  // late messages are still captured.
  while (stderrPipe_ >= 0 && pump(0.5)) {
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult PtySession::failure(std::string_view what) const {
  return testing::AssertionFailure() << what << " (idle markers seen: " << markers_
                                     << ", exit status: " << exitStatus_ << ")\nerror output:\n"
                                     << stderr_ << "\nscreen:\n"
                                     << screenDump();
}

// --- the screen ----------------------------------------------------------------

ScreenCell PtySession::cell(int row, int col) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &raw);
  ScreenCell cell;
  // An empty cell shows as a blank. Only the cell's first code point is used.
  std::uint32_t cp = raw.chars[0] == 0 ? ' ' : raw.chars[0];
  appendUtf8(cell.text, cp);
  cell.code = cp437FromCodePoint(cp);
  cell.fg = colourIndex(raw.fg);
  cell.bg = colourIndex(raw.bg);
  cell.bold = raw.attrs.bold;
  cell.blink = raw.attrs.blink;
  cell.reverse = raw.attrs.reverse;
  cell.underline = raw.attrs.underline != 0;
  return cell;
}

std::string PtySession::rowText(int row) const {
  int rows = 0, cols = 0;
  vterm_get_size(vt_, &rows, &cols);
  std::string text;
  // Each cell contributes its UTF-8 text, so the string's byte length can exceed the column count.
  for (int col = 0; col < cols; ++col) text += cell(row, col).text;
  return text;
}

std::string PtySession::text(int row, int col, int length) const {
  std::string text;
  for (int c = col; c < col + length; ++c) text += cell(row, c).text;
  return text;
}

std::string PtySession::screenText() const {
  int rows = 0, cols = 0;
  vterm_get_size(vt_, &rows, &cols);
  std::string text;
  for (int row = 0; row < rows; ++row) text += rowText(row) + "\n";
  return text;
}

std::string PtySession::screenDump() const {
  int rows = 0, cols = 0;
  vterm_get_size(vt_, &rows, &cols);
  std::string dump;
  for (int row = 0; row < rows; ++row) {
    std::string line;
    // -3 matches no value colourIndex returns, so every row starts with a colour tag such as
    // "{7/1}". A later tag appears only when the colours change, and its 'r' shows reverse at that
    // cell.
    int fg = -3, bg = -3;
    for (int col = 0; col < cols; ++col) {
      ScreenCell c = cell(row, col);
      if (c.fg != fg || c.bg != bg) {
        line += "{" + std::to_string(c.fg) + "/" + std::to_string(c.bg) + (c.reverse ? "r" : "") + "}";
        fg = c.fg;
        bg = c.bg;
      }
      line += c.text;
    }
    dump += line + "\n";
  }
  return dump;
}

bool PtySession::echoOn() const {
  termios modes{};
  // tcgetattr on the master reports the pseudo-terminal's modes, which the program sets through
  // its slave side; a failed call gives false.
  return tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
}

bool PtySession::canonicalOn() const {
  termios modes{};
  return tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) != 0;
}

std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qz::pty
