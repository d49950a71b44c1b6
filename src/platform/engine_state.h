#pragma once
// Process-wide engine state that each scene starts from afresh.
//
// Some settings outlive a scene because they are statics: physics gravity and the layer
// matrix, the singletons' `instance` pointers, callbacks a scene installs. Each owner registers
// a reset here, and every scene load runs them all after the old scene is gone and before the
// new one is built. Tests start from the same point through ResetAll, which also puts the
// clocks and the listener's volume back (those carry over from scene to scene in a game).

namespace rs::EngineState {

// Adds a reset run at every scene load. Returns true, so that a file can register one while
// its statics are initialised: `const bool kReset = EngineState::OnSceneLoad(&Reset);`.
bool OnSceneLoad(void (*reset)());
// Runs every registered reset, in the order they were added.
void ResetForSceneLoad();
// The state a fresh process starts in: every scene-load reset, the game clocks, the time scale
// and whatever else persists across scenes (registered with OnProcessReset).
bool OnProcessReset(void (*reset)());
void ResetAll();

}  // namespace rs::EngineState
