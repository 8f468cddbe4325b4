// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal guard's suspension handler, run in a child process of its own: it gives the
// terminal back, takes it again, and leaves the interrupted code as it found it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "machine/terminal_guard.h"

namespace qz {
namespace {

// The handler's own calls fail here (a pipe takes no terminal modes), as they may on a real
// terminal; the code the signal interrupted must still read the errno it had.
TEST(TerminalGuard, SuspensionLeavesTheInterruptedCodesErrnoAlone) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A session of its own: its process group is orphaned, so the stop itself is dropped
    // and the handler runs through to taking the terminal again.
    ::setsid();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) ::_exit(4);
    takeTerminal(TerminalSession{pipeFds[0], pipeFds[1], {}, {}, "enter", "leave"});
    catchSuspensionAndResize();
    errno = EAGAIN;
    ::raise(SIGTSTP);
    const int after = errno;
    ::_exit((takeResumed() ? 0 : 1) | (after == EAGAIN ? 0 : 2));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the terminal was not taken again";
  EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "errno changed by the handler";
}

}  // namespace
}  // namespace qz
