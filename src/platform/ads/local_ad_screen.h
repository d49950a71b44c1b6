#pragma once
// What the local ad network puts on screen: the full-screen "Publicidade" panel with its
// countdown and, once the countdown has run out, the close button (adCloseButton); and the
// banner strip at the top of the screen. The component follows the network every frame; the
// scene builds the objects and sets the references.

#include <string>

#include "platform/scene.h"

namespace rs {

class Text;

class LocalAdScreen : public Component {
 public:
  LocalAdScreen() = default;
  LocalAdScreen(const LocalAdScreen&) = delete;

  // Scene data.
  Ref<GameObject> panel;        // the full-screen panel, active while an ad is on screen
  Ref<GameObject> closeButton;  // active once the ad may be closed
  Ref<GameObject> banner;       // the strip at the top, active while a banner has an ad
  Ref<Text> countdownLabel;     // optional: shows countdownText

  // The countdown as the panel shows it: whole seconds left, rounded up ("3"), or "" once the
  // close button is up.
  std::string countdownText;

  void Start() override { Refresh(); }
  void Update() override { Refresh(); }
  // The close button's action: closes the ad when the button is up. False otherwise.
  bool PressClose();

 private:
  void Refresh();
};

}  // namespace rs
