#pragma once
// The settings' page of control options: the joystick's dead zone and sensitivity, the
// camera drag's sensitivity, the throttle and brake changing sides, and the game pad's
// button for each action (tap the action, then press the pad button). Every change applies
// at once and is kept in the store; the page saves the store when it closes.

namespace rs {

class GameObject;

// Adds the page (hidden, on a canvas just above the settings panel's, closing with the
// panel) and the button on the settings card that opens it ("controlOptionsButton");
// "closeControlOptionsButton" closes it.
void BuildControlOptionsPage(GameObject* card, GameObject* panel);

}  // namespace rs
