#pragma once
// The engine button says whether the engine runs: its label reads "Motor ligado" or "Motor
// desligado" and its pad turns green while the ridden bike's or the driven car's engine is
// on. Read from the vehicle each frame (Update); the button's label and colour change only
// when the state does.

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class Button;
class MotoController;
struct BikeInputs;

class EngineButtonState : public Component {
 public:
  Ref<Button> button;
  Vec4 offColour{0.12f, 0.14f, 0.18f, 0.75f};
  Vec4 onColour{0.10f, 0.45f, 0.18f, 0.85f};

  void Update() override;

  // The label for an engine that runs or not.
  static const char* Label(bool running) { return running ? "Motor ligado" : "Motor desligado"; }

 private:
  int shown_ = -1;  // the state on the button: -1 none yet, 0 off, 1 on
  // The ridden bike, looked up again only when the controls' record changes.
  const BikeInputs* seenInputs_ = nullptr;
  Ref<MotoController> bike_;
};

}  // namespace rs
