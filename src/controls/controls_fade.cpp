#include "controls/controls_fade.h"

#include <algorithm>

#include "controls/mobile_controller.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

namespace {

// Whether a finger presses this graphic: it or a parent below the controls' root takes
// pointers.
bool Pressable(const GameObject* obj, const GameObject* root) {
  for (const GameObject* o = obj; o && o != root;) {
    if (o->GetComponent<Selectable>() || o->GetComponent<PointerEvents>()) return true;
    const Transform* up = o->transform()->parent();
    o = up ? up->gameObject() : nullptr;
  }
  return false;
}

}  // namespace

void ControlsFade::Update() {
  if (Input::padUsed()) padDriving_ = true;
  for (const PointerEvent& e : Input::pointerEvents())
    if (e.phase == TouchPhase::Began) padDriving_ = false;

  const float dt = Time::unscaledDeltaTime;
  MobileController* c = MobileController::instance;
  if (level_ >= 1.0f && padDriving_ && c) {
    // A fade begins: which graphics are controls (the layer may have changed since).
    pressable_.clear();
    for (size_t i = 0; i < c->colorSnapshots.size(); ++i)
      if (const Graphic* g = c->colorSnapshots[i].graphic.get())
        if (Pressable(g->gameObject(), c->gameObject())) pressable_.push_back(i);
    TakeExtras(*c);
  }
  level_ = padDriving_ ? std::max(0.0f, level_ - fadeOutRate * dt)
                       : std::min(1.0f, level_ + fadeInRate * dt);
  if (!c) return;
  if (c->alphaZeroed()) {
    // The drone view hides the layer but shows its own button: that one comes back now.
    for (const ColorSnapshot& s : extras_)
      if (Graphic* g = s.graphic.get()) g->color.a = s.originalColor.a;
    shownWritten_ = false;
    return;
  }
  // Below full, written every frame so that a restore of the colours meanwhile (the drone
  // view's end) is faded again; at full, once.
  if (level_ >= 1.0f && shownWritten_) return;
  for (size_t i : pressable_) {
    if (i >= c->colorSnapshots.size()) continue;
    const ColorSnapshot& s = c->colorSnapshots[i];
    if (Graphic* g = s.graphic.get()) g->color.a = s.originalColor.a * level_;
  }
  for (const ColorSnapshot& s : extras_)
    if (Graphic* g = s.graphic.get()) g->color.a = s.originalColor.a * level_;
  shownWritten_ = level_ >= 1.0f;
}

void ControlsFade::TakeExtras(const MobileController& c) {
  extras_.clear();
  auto take = [this](GameObject* obj) {
    if (!obj) return;
    for (Graphic* g : obj->GetComponentsInChildren<Graphic>(true)) extras_.push_back({g, g->color});
  };
  take(c.droneButton.get());
  if (Scene* scene = gameObject()->scene()) take(scene->FindObject("phoneButton"));
}

}  // namespace rs
