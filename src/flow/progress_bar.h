#pragma once
// A countdown shown on a label ("15s", "14s", ...) and a fill bar that glides down within
// each second, restarted from the full length every time its object is shown and hiding the
// object when it reaches 0. It counts scaled time, so it holds while the game is paused.
// It sits on the panel that waits for an interstitial, whose wait is as long.

#include "core/routine.h"
#include "platform/scene.h"

namespace rs {

class ProgressBar : public Component {
 public:
  int countdownTime = 15;  // s counted down each time the object is shown

  void OnEnable() override;
  void OnDisable() override;
  // The countdown itself, one step a frame. Needs a label and an image inside the object.
  Routine StartProgressBar(int timeInSeconds);

 private:
  RoutineId running_ = 0;
};

}  // namespace rs
