// Fast-forward in the window: while Tab is held, four frames run for every frame shown. The game
// runs each frame whole, as ever; only the present (and its wait for the display) is left out of
// three of every four, so the logic stays frame-exact and a recording replays the same.
#pragma once

#include "kit/keys.h"

namespace tsumiki::kit {

constexpr int kFastForwardKey = kKeyTab;
constexpr int kFastForwardFrames = 4;  // frames run per frame shown while Tab is held

class FastForward {
 public:
  // Whether the frame being presented reaches the screen. Holding Tab shows the 4th, 8th, ...
  // frame of the hold; letting it go shows the next frame at once.
  bool Shows(bool tabHeld) {
    if (!tabHeld || unshown_ == kFastForwardFrames - 1) {
      unshown_ = 0;
      return true;
    }
    ++unshown_;
    return false;
  }

 private:
  int unshown_ = 0;  // frames of the hold left unshown since the last one shown
};

}  // namespace tsumiki::kit
