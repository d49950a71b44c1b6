#pragma once
// Pressing the touch controls from code as a finger would: what the keyboard (KeyFingers)
// and a game pad (PadFingers) do to the buttons. Each source presses with fingers of its
// own, so the interface keeps every source's hold apart.

#include <span>

namespace rs {

class GameObject;
class Scene;

// The first active object named by one of `names` (null entries are skipped), or null.
GameObject* FirstActiveNamed(Scene& scene, std::span<const char* const> names);
// Puts `finger` down on the first active of `names`; a tap lifts it over the element at once
// (a click). False when none is shown or the finger already holds an element.
bool PressFirstActive(Scene& scene, int finger, std::span<const char* const> names, bool tap);
// Lifts `finger` over the element it holds (nothing when it holds none).
void LiftFinger(Scene& scene, int finger);
// Whether `finger` holds an element.
bool FingerHolds(Scene& scene, int finger);

}  // namespace rs
