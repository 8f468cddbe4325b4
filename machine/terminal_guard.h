// Gives the user's terminal back however the program ends: normal exit, a crash signal,
// any signal whose default action ends the process, or a request to stop (SIGINT,
// SIGTERM, SIGHUP).
#pragma once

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

}  // namespace qz
