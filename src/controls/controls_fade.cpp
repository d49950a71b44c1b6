#include "controls/controls_fade.h"

#include <algorithm>

#include "controls/mobile_controller.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

void ControlsFade::Update() {
  if (Input::padUsed()) padDriving_ = true;
  for (const PointerEvent& e : Input::pointerEvents())
    if (e.phase == TouchPhase::Began) padDriving_ = false;

  const float dt = Time::unscaledDeltaTime;
  level_ = padDriving_ ? std::max(0.0f, level_ - fadeOutRate * dt)
                       : std::min(1.0f, level_ + fadeInRate * dt);
  MobileController* c = MobileController::instance;
  if (!c || c->alphaZeroed()) return;
  // Below full, written every frame so that a restore of the colours meanwhile (the drone
  // view's end) is faded again; at full, once.
  if (level_ >= 1.0f && shownWritten_) return;
  for (const ColorSnapshot& s : c->colorSnapshots)
    if (Graphic* g = s.graphic.get()) g->color.a = s.originalColor.a * level_;
  shownWritten_ = level_ >= 1.0f;
}

}  // namespace rs
