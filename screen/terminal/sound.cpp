// A speaker that keeps each tone's rhythm by waiting out its duration.
#include "screen/terminal/sound.h"

namespace qz {
namespace {

class QuietSpeaker : public Speaker {
 public:
  explicit QuietSpeaker(Clock& clock) : clock_(clock) {}
  void tone(double, double seconds) override { clock_.sleep(seconds); }

 private:
  Clock& clock_;
};

}  // namespace

std::unique_ptr<Speaker> makeSpeaker(Clock& clock) { return std::make_unique<QuietSpeaker>(clock); }

}  // namespace qz
