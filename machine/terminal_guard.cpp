// SPDX-License-Identifier: GPL-3.0-or-later
// Exit and signal handlers that give the terminal back before the process goes.
#include "machine/terminal_guard.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "machine/file_descriptor.h"

namespace qz {
namespace {

void (*g_restore)() = nullptr;
volatile std::sig_atomic_t g_stopSignal = 0;

// Every signal whose default action ends the process, apart from the stop requests.
constexpr int kFatalSignals[] = {SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,  SIGUSR1,
                                 SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                                 SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS};
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void restoreAtExit() {
  if (g_restore) g_restore();
}

// The handler runs with its disposition already reset (SA_RESETHAND) and the signal not
// blocked (SA_NODEFER), so raising it again takes the default action at once.
void onFatal(int signal) {
  restoreAtExit();
  std::raise(signal);
}

void onStop(int signal) { g_stopSignal = signal; }

void handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;  // no SA_RESTART: a blocking wait returns and sees the flag
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void installTerminalGuard(void (*restore)()) {
  bool first = g_restore == nullptr;
  g_restore = restore;
  if (!first) return;
  std::atexit(restoreAtExit);
  for (int signal : kFatalSignals) handle(signal, onFatal, SA_RESETHAND | SA_NODEFER);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) handle(signal, onFatal, SA_RESETHAND | SA_NODEFER);
  for (int signal : kStopSignals) handle(signal, onStop, 0);
}

int pendingStopSignal() { return g_stopSignal; }

// --- the terminal session ----------------------------------------------------

namespace {

// Whether the program holds the terminal (its modes changed, its screen drawn on).
volatile std::sig_atomic_t g_terminalTaken = 0;
volatile std::sig_atomic_t g_resumed = 0;
volatile std::sig_atomic_t g_resized = 0;
// The session, kept in plain storage the signal handlers can read.
int g_outputFd = -1;
int g_inputFd = -1;
termios g_userModes{};
termios g_programModes{};
char g_enterBytes[128];
std::size_t g_enterLength = 0;
char g_leaveBytes[256];
std::size_t g_leaveLength = 0;

void keepBytes(char* buffer, std::size_t capacity, std::size_t& length, const std::string& bytes) {
  length = std::min(bytes.size(), capacity);
  std::memcpy(buffer, bytes.data(), length);
}

void enterProgramMode() {
  tcsetattr(g_inputFd, TCSADRAIN, &g_programModes);
  writeAll(g_outputFd, {g_enterBytes, g_enterLength});
  g_terminalTaken = 1;
}

void handleSuspension();

// Keeps the interrupted code's errno: the writes and mode changes below may set it.
class ErrnoKept {
 public:
  ErrnoKept() : saved_(errno) {}
  ~ErrnoKept() { errno = saved_; }
  ErrnoKept(const ErrnoKept&) = delete;
  ErrnoKept& operator=(const ErrnoKept&) = delete;

 private:
  int saved_;
};

void onSuspend(int) {
  const ErrnoKept errnoKept;
  const bool taken = g_terminalTaken != 0;
  giveTerminalBack();
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  std::raise(SIGTSTP);  // stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &suspend, nullptr);
  handleSuspension();
  if (!taken) return;
  enterProgramMode();
  g_resumed = 1;
}

void handleSuspension() {
  struct sigaction action {};
  action.sa_handler = onSuspend;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
}

void onWindowChange(int) { g_resized = 1; }

}  // namespace

void takeTerminal(const TerminalSession& session) {
  g_outputFd = session.outputFd;
  g_inputFd = session.inputFd;
  g_userModes = session.userModes;
  g_programModes = session.programModes;
  keepBytes(g_enterBytes, sizeof g_enterBytes, g_enterLength, session.enterBytes);
  keepBytes(g_leaveBytes, sizeof g_leaveBytes, g_leaveLength, session.leaveBytes);
  enterProgramMode();
}

void giveTerminalBack() {
  if (!g_terminalTaken) return;
  g_terminalTaken = 0;
  writeAll(g_outputFd, {g_leaveBytes, g_leaveLength});
  tcsetattr(g_inputFd, TCSADRAIN, &g_userModes);
}

void catchSuspensionAndResize() {
  handleSuspension();
  struct sigaction action {};
  action.sa_handler = onWindowChange;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
}

bool takeResumed() {
  if (!g_resumed) return false;
  g_resumed = 0;
  return true;
}

bool takeResized() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

}  // namespace qz
