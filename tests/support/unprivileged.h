// SPDX-License-Identifier: GPL-3.0-or-later
// Runs test code as an unprivileged user, so that permission checks hold even when the tests run as root.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>

namespace qz::test {

// The user and group the child runs as when the tests run as root ("nobody" on most systems).
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

// Runs `body` in a forked child and gives its result (0-255), or -1 when the child did not
// end normally. When the tests run as root the child first drops to the unprivileged user
// and group; otherwise it stays the current user, who is unprivileged already. The child
// shares nothing with the test afterwards: report through the result, not through EXPECT.
int runUnprivileged(const std::function<int()>& body);

// Makes the unprivileged user own the path, when the tests run as root (else it is ours).
void giveToUnprivileged(const std::filesystem::path& path);

}  // namespace qz::test
