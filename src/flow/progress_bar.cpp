#include "flow/progress_bar.h"

#include <algorithm>
#include <string>

#include "platform/time.h"
#include "platform/ui/graphics.h"

namespace rs {

void ProgressBar::OnEnable() {
  if (running_) StopRoutine(running_);
  running_ = StartRoutine(StartProgressBar(countdownTime));
}

// A hidden bar has nothing to show; the next showing starts afresh anyway.
void ProgressBar::OnDisable() {
  if (running_) StopRoutine(running_);
  running_ = 0;
}

Routine ProgressBar::StartProgressBar(int timeInSeconds) {
  // Held as references: a part destroyed under the bar ends the countdown with an error in
  // the log instead of a read of freed memory. The object's children may not read active yet
  // while it is being shown (this runs from OnEnable), so inactive ones count.
  Ref<Text> label = GetComponentInChildren<Text>(true);
  Ref<Image> image = GetComponentInChildren<Image>(true);
  label->text = std::to_string(timeInSeconds) + "s";
  image->fillAmount = 1.0f;
  int remaining = timeInSeconds;
  if (remaining < 1) {
    gameObject()->SetActive(false);
    co_return;
  }
  for (;;) {
    // One second: the bar glides from where it stands to the fill of the next whole second.
    const float startFill = image->fillAmount;
    const float endFill = float(remaining - 1) / float(timeInSeconds);
    float elapsed = 0.0f;
    do {
      elapsed += Time::deltaTime;
      image->fillAmount = startFill + std::min(elapsed, 1.0f) * (endFill - startFill);
      co_await NextFrame();
    } while (elapsed < 1.0f);
    --remaining;
    label->text = std::to_string(remaining) + "s";
    if (remaining < 1) {
      running_ = 0;
      gameObject()->SetActive(false);
      co_return;
    }
  }
}

}  // namespace rs
