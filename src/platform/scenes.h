#pragma once
// Scene loading by name. Builders are registered by the world; a load replaces the active
// scene at the end of the frame (the store, the log and the time settings carry over).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rs {

class Scene;

// A background load: progress runs to 0.9 while the new scene is prepared and holds there
// until allowSceneActivation is set; the switch then happens at the end of that frame.
struct SceneLoad {
  std::string name;
  float progress = 0.0f;  // [0, 1]
  bool allowSceneActivation = true;
  bool isDone = false;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  static SceneManager& Get();

  void Register(const std::string& name, Builder builder);
  bool Has(const std::string& name) const;
  std::vector<std::string> Names() const;

  // Builds the scene now, replacing the active one. False (and an error in the log) for an
  // unknown name; the active scene is then left as it was.
  bool LoadNow(const std::string& name);
  // Replaces the active scene at the end of the current frame.
  bool LoadScene(const std::string& name);
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  // Called by the frame loop after each frame.
  void ApplyPendingLoad();
  // Drops the active scene (at exit).
  void Unload();

  Scene* active() const { return active_.get(); }
  // Run before a scene is torn down and after one is built. The store is saved at every
  // scene change.
  std::vector<std::function<void()>> beforeUnload;
  std::vector<std::function<void(Scene&)>> afterLoad;

 private:
  std::map<std::string, Builder> builders_;
  std::unique_ptr<Scene> active_;
  std::string pending_;
  std::shared_ptr<SceneLoad> pendingAsync_;
};

}  // namespace rs
