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

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->name = name;
  if (!Has(name)) {
    Log::Error("no scene named '" + name + "'");
    load->isDone = true;
    return load;
  }
  pendingAsync_ = load;
  return load;
}

void SceneManager::ApplyPendingLoad() {
  if (pendingAsync_) {
    SceneLoad& load = *pendingAsync_;
    // Preparation advances over a few frames so a loading bar has something to show.
    if (load.progress < 0.9f) load.progress = std::min(0.9f, load.progress + 0.3f);
    if (load.progress >= 0.9f && load.allowSceneActivation) {
      auto keep = pendingAsync_;
      pendingAsync_.reset();
      LoadNow(keep->name);
      keep->progress = 1.0f;
      keep->isDone = true;
    }
    return;
  }
  if (!pending_.empty()) {
    std::string name;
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
  pendingAsync_.reset();
}

}  // namespace rs
