#pragma once
// The wheelie records' pieces of the play scene: the keeper with its record banner, and the
// records card beside the pause menu's card.

namespace rs {

class Scene;
class GameObject;

// The records keeper and the banner that tells of a fallen record, on a canvas of its own
// above the touch controls and the phone, below the menus.
void AddWheelieRecords(Scene& scene);
// The records card to the right of the pause menu's card and the kept rides' card to its
// left (children of it, so they step back with the card while the settings are open).
void AddPauseRecords(GameObject* pauseCard);

}  // namespace rs
