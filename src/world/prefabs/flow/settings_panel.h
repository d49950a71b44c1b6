#pragma once
// The settings panel of the pause menu and the ConfigMenu that runs it.

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace rs {

class ConfigMenu;
class GameObject;
class PostProcessVolume;
class Scene;
class Toggle;

struct SettingsPanel {
  GameObject* panel = nullptr;  // the panel of toggles and buttons, hidden
  ConfigMenu* menu = nullptr;   // on an object of its own at the scene root, always active
};

// Builds the settings panel under parent (an object of a canvas; it stretches over it) and
// the ConfigMenu wired to its toggles, the scene's post-processing volume and its removal
// button. The menu applies the stored settings at once. Tapping "applySettingsButton"
// applies the toggles; "destroyTraffic" removes the traffic.
SettingsPanel BuildSettingsPanel(Scene& scene, GameObject* parent);

// One row of a settings card (1560 wide): its title on the left and an exclusive group of
// options named prefix0, prefix1, ... spread over the rest, at row index (0 under the title).
std::vector<Ref<Toggle>> SettingsChoiceRow(GameObject* card, int index, const std::string& title,
                                           const std::string& prefix,
                                           std::initializer_list<const char*> options);

// The scene's post-processing volume (made when missing): bloom and ambient occlusion for
// the settings, depth of field for the drone camera, the last one off.
PostProcessVolume* ScenePostProcessing(Scene& scene);

}  // namespace rs
