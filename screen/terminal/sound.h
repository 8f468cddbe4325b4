// The speaker of the real machine.
#pragma once

#include <memory>

#include "screen/platform.h"

namespace qz {

// The best speaker this machine offers; every tone takes its full duration.
std::unique_ptr<Speaker> makeSpeaker(Clock& clock);

}  // namespace qz
