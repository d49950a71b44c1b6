#pragma once
// Copies one bool parameter of an interface animator into another's, each frame: a panel
// inside an animated menu follows a state the menu's own controller holds.

#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace rs {

class UiBoolRelay : public Component {
 public:
  Ref<UiAnimator> source, target;
  std::string parameter;

  void Update() override {
    UiAnimator* from = source.get();
    UiAnimator* to = target.get();
    if (!from || !to) return;
    const bool value = from->GetBool(parameter);
    if (to->GetBool(parameter) != value) to->SetBool(parameter, value);
  }
};

}  // namespace rs
