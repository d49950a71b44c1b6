#pragma once
// Places of the play scene's HUD that other parts of the game reach by name: the node of
// the touch controls, whose group sets their opacity all at once (a game pad that drives
// fades them), and the slot for a short banner at the top of the screen.

#include "platform/scene.h"

namespace rs {

class RectTransform;
class Text;
class UiGroup;

namespace hud {

inline constexpr const char* kTouchControlsName = "touchControls";
inline constexpr const char* kBannerSlotName = "hudBannerSlot";

// The group over every touch control of the scene's HUD, or null when there is none. Its
// alpha is the controls' opacity; readouts (speed, money, wheelie) stay outside it.
UiGroup* TouchControlsGroup(Scene& scene);
// Where a short banner goes: top centre, under the wheelie label, 900x90 canvas units. Null
// when the scene has no HUD.
RectTransform* BannerSlot(Scene& scene);

// Builds the speed label named speedoMeter with its dial (see SpeedDial), and the balance
// readout, each placed by its centre; both live in hud_readouts.cpp.
Text* BuildSpeedReadout(GameObject* parent, Vec2 anchor, Vec2 centre, float diameter);
void BuildMoneyReadout(GameObject* parent, Vec2 anchor, Vec2 centre);

}  // namespace hud

using hud::kBannerSlotName;
using hud::kTouchControlsName;

}  // namespace rs
