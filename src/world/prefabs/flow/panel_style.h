#pragma once
// What the flow panels (loading, settings) share: colours and a plain white texture for
// raw-image rectangles.

#include "core/math.h"

namespace rs {

struct UiTexture;

namespace flow_style {

const Vec4 kBackdrop{0.04f, 0.05f, 0.08f, 1.0f};
const Vec4 kCard{0.10f, 0.12f, 0.17f, 0.97f};
const Vec4 kTrack{0.22f, 0.24f, 0.30f, 1.0f};
const Vec4 kAccent{1.0f, 0.72f, 0.12f, 1.0f};
const Vec4 kInk{1.0f, 1.0f, 1.0f, 0.95f};
const Vec4 kDim{0.72f, 0.76f, 0.84f, 1.0f};
const Vec4 kGo{0.13f, 0.55f, 0.25f, 1.0f};
const Vec4 kStop{0.72f, 0.18f, 0.14f, 1.0f};

// A 1x1 white texture: a raw image drawn with it is a plain rectangle of its colour.
const UiTexture* White();

}  // namespace flow_style

}  // namespace rs
