#pragma once
// The look of the play scene's touch controls and readouts: dark glass pads with a thin
// light rim, white icons and labels with a soft dark halo so they read over a bright sky,
// amber while held. Sizes are canvas units of the 1920x1080 reference.

#include "core/math.h"

namespace rs::hud {

// The type scale: captions under icons, button labels, readouts, the speed's digits.
inline constexpr float kCaption = 26.0f;
inline constexpr float kLabel = 32.0f;
inline constexpr float kReadout = 44.0f;
inline constexpr float kDisplay = 92.0f;
inline constexpr float kGainSize = 40.0f;  // what a pay added, over the balance

inline const Vec4 kGlass{0.05f, 0.06f, 0.08f, 0.62f};   // hold pads
inline const Vec4 kAction{0.07f, 0.08f, 0.11f, 0.78f};  // tap buttons
inline const Vec4 kRim{1.0f, 1.0f, 1.0f, 0.22f};
inline const Vec4 kInk{1.0f, 1.0f, 1.0f, 0.97f};
inline const Vec4 kSoftInk{0.80f, 0.84f, 0.90f, 0.95f};
inline const Vec4 kHalo{0.0f, 0.0f, 0.0f, 0.55f};
inline const Vec4 kHeld{1.0f, 0.70f, 0.14f, 1.0f};  // a held control's pad
inline const Vec4 kHeldInk{0.10f, 0.07f, 0.02f, 1.0f};
inline const Vec4 kGold{1.0f, 0.80f, 0.25f, 1.0f};  // money
inline const Vec4 kGain{0.35f, 0.95f, 0.45f, 1.0f};
inline const Vec4 kEngineOn{0.10f, 0.50f, 0.22f, 0.88f};

// How far from the screen's edges the controls keep, for a phone's rounded corners and the
// notch of a landscape phone (on the left or the right).
inline constexpr float kSideMargin = 96.0f;
inline constexpr float kEdgeMargin = 28.0f;

}  // namespace rs::hud
