/*
 * Replaces the active scene by name, either at once or after a frame. LoadScene and LoadSceneAsync
 * leave a request behind, and ApplyPendingLoad, called after each frame, carries it out through
 * LoadNow. A background request goes first, and a plain one waits in pending_ until a later call
 * finds no background load.
 */
#include "platform/scenes.h"

#include <algorithm>

#include "core/log.h"
#include "platform/engine_state.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace rs {

SceneManager& SceneManager::Get() {
  static SceneManager manager;
  return manager;
}

void SceneManager::Register(const std::string& name, Builder builder) {
  builders_[name] = std::move(builder);
  preparations_.erase(name);  // a scene registered again brings its steps again
}

void SceneManager::AddPreparation(const std::string& name, ScenePreparation step) {
  preparations_[name].push_back(std::move(step));
}

bool SceneManager::Has(const std::string& name) const {
  return builders_.count(name) != 0;
}

std::vector<std::string> SceneManager::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : builders_) out.push_back(name);
  return out;
}

bool SceneManager::LoadNow(const std::string& name) {
  // Looked up before anything is torn down, so an unknown name costs nothing. A std::map iterator
  // stays valid if a hook registers further scenes.
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    Log::Error("no scene named '" + name + "'");
    return false;
  }
  for (auto& f : beforeUnload) f();
  KeyValueStore::Get().Save();  // a scene change is a save point
  Scene::SetActive(nullptr);
  active_.reset();
  EngineState::ResetForSceneLoad();  // the new scene starts from no other scene's settings
  active_ = std::make_unique<Scene>(name);
  // Set ahead of the builder, so code that asks for the active scene while it is being built finds
  // this one.
  Scene::SetActive(active_.get());
  try {
    it->second(*active_);
  } catch (const std::exception& e) {
    Log::Error("building scene '" + name + "' failed: " + e.what());
  }
  for (auto& f : afterLoad) f(*active_);
  return true;
}

bool SceneManager::LoadScene(const std::string& name) {
  if (!Has(name)) {
    Log::Error("no scene named '" + name + "'");
    return false;
  }
  pending_ = name;
  return true;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name,
                                                        bool allowSceneActivation) {
  auto load = std::make_shared<SceneLoad>();
  load->name = name;
  load->allowSceneActivation = allowSceneActivation;
  if (!Has(name)) {
    Log::Error("no scene named '" + name + "'");
    load->isDone = load->failed = true;
    return load;
  }
  if (pendingAsync_) {
    Log::Warning("loading scene '" + name + "' replaces the pending load of '" +
                 pendingAsync_->name + "'");
    pendingAsync_->isDone = pendingAsync_->failed = true;
  }
  pendingAsync_ = load;
  // The counters belong to the pending load; a replacement starts again from its own first step.
  preparedSteps_ = preparedFrames_ = 0;
  return load;
}

void SceneManager::ApplyPendingLoad() {
  if (pendingAsync_) {
    SceneLoad& load = *pendingAsync_;
    const auto found = preparations_.find(load.name);
    const int steps = found == preparations_.end() ? 0 : int(found->second.size());
    // With 2 steps, frames is 4: the steps run in the first two calls, progress reads 0.225, 0.45,
    // 0.675 and 0.9, and the fifth call may switch.
    const int frames = std::max(steps, SceneLoad::kMinPreparationFrames);
    if (preparedFrames_ < frames) {
      if (preparedSteps_ < steps) {
        try {
          found->second[size_t(preparedSteps_)]();
        } catch (const std::exception& e) {
          // The build will meet the same fault and report it where it matters.
          Log::Error("preparing scene '" + load.name + "' failed: " + e.what());
        }
        // Counted even after a throw, so a failing step is not retried and cannot hold up the
        // load.
        ++preparedSteps_;
      }
      ++preparedFrames_;
      load.progress = SceneLoad::kHeldProgress * float(preparedFrames_) / float(frames);
      return;  // the switch waits for a frame of its own
    }
    if (!load.allowSceneActivation) return;
    // Taken out of the member first, so a LoadSceneAsync call from a hook or builder starts a
    // fresh load.
    auto keep = std::move(pendingAsync_);
    pendingAsync_.reset();
    LoadNow(keep->name);
    keep->progress = 1.0f;
    keep->isDone = true;
    return;
  }
  if (!pending_.empty()) {
    std::string name;
    // Emptied before the load, so a LoadScene call made during it is kept for the next frame.
    name.swap(pending_);
    LoadNow(name);
  }
}

void SceneManager::Unload() {
  for (auto& f : beforeUnload) f();
  KeyValueStore::Get().Save();
  Scene::SetActive(nullptr);
  active_.reset();
  pending_.clear();
  // The caller may still be polling its handle, so it is marked before being let go.
  if (pendingAsync_) pendingAsync_->isDone = pendingAsync_->failed = true;
  pendingAsync_.reset();
}

}  // namespace rs
