#pragma once
// The graphics options card of the settings panel (render scale, anti-aliasing, frame cap,
// frame-time readout) and the readout itself.

namespace rs {

class GameObject;
class Scene;

// Puts a "Gráficos" button in the top-right corner of the settings card that opens a card of
// its own over it. Each choice applies and is stored as soon as it is tapped. Also makes the
// frame-time readout in a corner of the screen, shown while its option is on.
void AddGraphicsOptions(Scene& scene, GameObject* settingsCard);

}  // namespace rs
