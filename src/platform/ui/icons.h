#pragma once
// The interface's icons, drawn by code as vector shapes (shapes.h) in one colour, so they
// stay sharp at any size and fade and tint like any image.

#include "platform/ui/graphics.h"

namespace rs {

enum class IconKind {
  None,
  Throttle,   // two chevrons up
  Brake,      // a drum with its shoes and a warning mark
  Handbrake,  // a ring with a P
  Clutch,     // two plates on a shaft
  Burnout,    // a flame
  Wheelie,    // a wheel and an arrow lifting over it
  Engine,     // the power mark
  Enter,      // an arrow into a doorway
  Exit,       // an arrow out of a doorway
  Camera,
  Phone,
  Pause,
  Left,
  Right,
  Up,
  Down,
  Drone,   // four rotors on a cross
  Load,    // an arrow down onto a deck
  Unload,  // an arrow up off a deck
  Hitch,   // two links joined
  Unhitch  // two links apart
};

// Draws an icon into the largest square centred in `box` (screen pixels).
void DrawIcon(UiMesh& mesh, IconKind kind, const UiRect& box, Vec4 color);

// An image whose picture is an icon; it takes no pointers unless told.
class Icon : public Image {
 public:
  IconKind kind = IconKind::None;

  Icon() { raycastTarget = false; }
  void Fill(UiMesh& mesh, float alpha) const override;
};

}  // namespace rs
