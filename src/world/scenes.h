#pragma once
// The game's two scenes, "MainMenu" and "Game", and the developer scenes.

namespace rs {

// Registers every scene builder with the SceneManager.
void RegisterGameScenes();

}  // namespace rs
