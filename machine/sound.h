// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker of the real machine: tones through ALSA, the virtual console or the bell.
#pragma once

#include <functional>
#include <memory>

#include "console/platform.h"

namespace qz {

// The best speaker this machine offers. Each tone is tried on the sound card (ALSA's
// "default" device), then, on a Linux virtual console, on the console's tone generator,
// then as a terminal bell through `bell` (when given; otherwise a BEL to the controlling
// terminal). Whatever sounds, the call takes the tone's full duration and no longer, and
// never writes to the screen. QUIZL_SOUND chooses: "off" silences every tone; "alsa",
// "console" or "bell" uses only that way; unset or anything else tries them in turn.
std::unique_ptr<Speaker> makeSpeaker(Clock& clock, std::function<void()> bell = {});

}  // namespace qz
