#pragma once
// What scripts and the dump see of the interface: the script verbs that act on UI objects
// and input (press, release, tap, tap-label, joystick, drone-joystick, key, touch, type),
// and the dump's "ui" field.

#include <string>

#include "platform/dump.h"

namespace rs {

class Scene;

// Installs the interface's script handlers into Automation().
void InstallUiScriptHandlers();

// The "ui" field: every named UI object (one with a RectTransform) by name, with "active"
// and, where it shows one, "text" (tags removed); toggles add "isOn", sliders and joysticks
// "value", filled images "fillAmount", colour pickers "hsv", controls "interactable". Of several
// objects of one name, an active one wins, then the first made.
Json UiDump(const Scene& scene);

// The finger id a script uses for the UI object of this name (stable during a run).
int ScriptFingerFor(const std::string& name);

}  // namespace rs
