#include "platform/engine_state.h"

#include <vector>

#include "platform/time.h"

namespace rs::EngineState {

namespace {
// Made on first use, so that registrations from other files' statics find them.
std::vector<void (*)()>& SceneResets() {
  static std::vector<void (*)()> resets;
  return resets;
}
std::vector<void (*)()>& ProcessResets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

bool OnSceneLoad(void (*reset)()) {
  SceneResets().push_back(reset);
  return true;
}

bool OnProcessReset(void (*reset)()) {
  ProcessResets().push_back(reset);
  return true;
}

void ResetForSceneLoad() {
  for (auto* reset : SceneResets()) reset();
}

void ResetAll() {
  ResetForSceneLoad();
  Time::Reset();
  for (auto* reset : ProcessResets()) reset();
}

}  // namespace rs::EngineState
