#pragma once
// A place of the play scene's HUD that other parts of the game reach by name: the node of
// the touch controls, whose group sets their opacity all at once; the readouts (speed,
// money, wheelie) stay outside it.

#include "platform/scene.h"

namespace rs {

class Text;
class UiGroup;

namespace hud {

inline constexpr const char* kTouchControlsName = "touchControls";

// The group over every touch control of the scene's HUD, or null when there is none. Its
// alpha is the controls' opacity; readouts (speed, money, wheelie) stay outside it.
UiGroup* TouchControlsGroup(Scene& scene);
// Builds the speed label named speedoMeter with its dial (see SpeedDial), and the balance
// readout, each placed by its centre; both live in hud_readouts.cpp.
Text* BuildSpeedReadout(GameObject* parent, Vec2 anchor, Vec2 centre, float diameter);
void BuildMoneyReadout(GameObject* parent, Vec2 anchor, Vec2 centre);

}  // namespace hud

using hud::kTouchControlsName;

}  // namespace rs
