// SPDX-License-Identifier: GPL-3.0-or-later
// Key codes: one whole number per key, as every menu and field reads them.
#pragma once

namespace qz::keys {

// Every key is one int that menus compare with these constants. Enter is what stuffKeys queues for
// ';'.
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kUp = 5;
inline constexpr int kDown = 24;
inline constexpr int kLeft = 19;
inline constexpr int kRight = 4;
inline constexpr int kHome = 1;
inline constexpr int kEnd = 6;
inline constexpr int kPgUp = 18;
inline constexpr int kPgDn = 3;
inline constexpr int kIns = 22;
inline constexpr int kDel = 7;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
// Shift-Tab lies above the byte range and F7 is negative, so neither equals a character byte that
// stuffKeys queues.
inline constexpr int kShiftTab = 271;
inline constexpr int kCtrlW = 23;
inline constexpr int kCtrlU = 21;
inline constexpr int kCtrlY = 25;
inline constexpr int kCtrlT = 20;
inline constexpr int kCtrlBackspace = 127;
inline constexpr int kCtrlLeft = 26;
inline constexpr int kCtrlRight = 2;
inline constexpr int kCtrlHome = 29;
inline constexpr int kF1 = 28;
inline constexpr int kF7 = -6;

}  // namespace qz::keys
