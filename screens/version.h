// SPDX-License-Identifier: GPL-3.0-or-later
// The program version shown on the main screen's key-hint bar.
#pragma once

#include <string_view>

namespace qz {

inline constexpr std::string_view kVersion = "11/07/91";

}  // namespace qz
