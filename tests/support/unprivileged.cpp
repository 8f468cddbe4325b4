// SPDX-License-Identifier: GPL-3.0-or-later
// A forked child that drops root's privileges before it runs test code.
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>

namespace qz::test {

// When the tests run as root, the child drops the supplementary groups, then the group, then the
// user. setgid still needs root, so it has to come before setuid. Any failure exits with 255, so
// body never runs as root.
int runUnprivileged(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGroup) != 0 || ::setuid(kUnprivilegedUser) != 0))
      ::_exit(255);
    // 254 stays the result when body throws a std::exception, because the catch leaves result as
    // it was. _exit skips the forked copy's exit handlers.
    int result = 254;
    try {
      result = body();
    } catch (const std::exception&) {
    }
    ::_exit(result);
  }
  int status = 0;
  // A signal that interrupts waitpid only restarts the wait. A child killed by a signal is not
  // WIFEXITED, so it gives -1.
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void giveToUnprivileged(const std::filesystem::path& path) {
  if (::geteuid() == 0 && ::lchown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
    throw std::filesystem::filesystem_error("lchown", path, std::error_code(errno, std::generic_category()));
}

}  // namespace qz::test
