// SPDX-License-Identifier: GPL-3.0-or-later
// The ways the real speaker can sound a tone; each reports whether it could.
#pragma once

namespace qz::tone {

// Samples per second of the square waves sent to the sound card.
inline constexpr unsigned kSampleRate = 48000;

// Plays a square wave of `hertz` for `seconds` on the ALSA PCM `device` and returns once it
// has played (at most a short device latency later). False, at once and without a message,
// when the device does not open.
bool playOnSoundCard(const char* device, double hertz, double seconds);

// Whether fd is a Linux virtual console, whose tone generator startOnConsole drives.
bool isVirtualConsole(int fd);

// Starts the console's tone generator for `seconds`; it stops by itself. False when the
// console refuses.
bool startOnConsole(int fd, double hertz, double seconds);

}  // namespace qz::tone
