#pragma once
// The loading routine behind both scene changes (Play in the main menu, the pause menu's
// return): it shows the owner's loading panel, loads the target scene in the background with
// activation held, and fills the panel's bar and percentage from the load's progress. The
// shown fraction reads full from a progress of 0.8, where the hold is released; the new
// scene then replaces the old one, panel and routine included.

#include <string>

#include "core/routine.h"
#include "platform/scene.h"

namespace rs {

class Image;
class Text;

// The held-back load's progress at which the bar reads full and the hold is released.
constexpr float kLoadingReleaseProgress = 0.8f;

// progress / 0.8, clamped to [0, 1].
float LoadingFraction(float progress);
// The nearest whole percentage of the fraction, halves to the even neighbour, and "%":
// 0.5 -> "50%", 0.125 -> "12%", 0.135 -> "14%".
std::string LoadingLabel(float fraction);

// Marks a loading panel and names its parts, for the dump; the routine itself reads the
// first image and the first label inside the panel.
class LoadingPanel : public Component {
 public:
  Ref<Text> label;
  Ref<Image> fill;
};

// Starts on the owner (a component of the scene being left); ends when the new scene
// replaces it. An unknown scene leaves the panel shown at 0% with the error in the log.
Routine LoadingRoutine(GameObject* loadingScreen, std::string sceneName);

}  // namespace rs
