/*
 * Presses and lifts a finger through the scene's UiSystem, whose capture of that finger is the
 * only state these calls consult.
 */
#include "controls/finger_press.h"

#include "platform/scene.h"
#include "platform/ui.h"

namespace rs {

GameObject* FirstActiveNamed(Scene& scene, std::span<const char* const> names) {
  for (const char* n : names)
    if (n)
      if (GameObject* o = scene.FindObject(n)) return o;
  return nullptr;
}

bool PressFirstActive(Scene& scene, int finger, std::span<const char* const> names, bool tap) {
  UiSystem& ui = UiSystem::Of(scene);
  // Checked before the name search, so a repeated press neither searches nor moves the hold.
  if (ui.Captured(finger)) return false;
  GameObject* target = FirstActiveNamed(scene, names);
  if (!target || !ui.PointerDown(finger, target)) return false;
  // Without a tap, the finger stays down until LiftFinger.
  if (tap) ui.ReleaseOver(finger);
  return true;
}

void LiftFinger(Scene& scene, int finger) {
  UiSystem& ui = UiSystem::Of(scene);
  if (ui.Captured(finger)) ui.ReleaseOver(finger);
}

bool FingerHolds(Scene& scene, int finger) {
  return UiSystem::Of(scene).Captured(finger) != nullptr;
}

}  // namespace rs
