// Exit and signal handlers that give the terminal back before the process goes.
#include "machine/terminal_guard.h"

#include <csignal>
#include <cstdlib>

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

}  // namespace qz
