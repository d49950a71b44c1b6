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

// A background load, polled once a frame. While the new scene is prepared, progress climbs
// to kHeldProgress, one preparation step per frame (and over at least kMinPreparationFrames
// frames, so a loading bar is seen to move); it holds there until allowSceneActivation is
// set. The switch then happens at the end of that frame: the old scene goes, the store is
// saved, the engine state is reset, the new scene is built; progress reads 1 and isDone true.
struct SceneLoad {
  static constexpr float kHeldProgress = 0.9f;
  static constexpr int kMinPreparationFrames = 4;

  std::string name;
  float progress = 0.0f;  // [0, 1]
  bool allowSceneActivation = true;
  bool isDone = false;
  // Set when the load could not start (an unknown scene) or another load took its place;
  // isDone is then true and nothing was switched.
  bool failed = false;
};

// Work done ahead of a scene's build while the old scene still runs: reading and decoding the
// data it will use into caches. A step touches no scene and no engine state.
using ScenePreparation = std::function<void()>;

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  static SceneManager& Get();

  // Registering a name again replaces its builder and drops its preparation steps.
  void Register(const std::string& name, Builder builder);
  // Steps run one a frame by LoadSceneAsync before the build (see ScenePreparation).
  void AddPreparation(const std::string& name, ScenePreparation step);
  bool Has(const std::string& name) const;
  std::vector<std::string> Names() const;

  // Builds the scene now, replacing the active one. False (and an error in the log) for an
  // unknown name; the active scene is then left as it was.
  bool LoadNow(const std::string& name);
  // Replaces the active scene at the end of the current frame.
  bool LoadScene(const std::string& name);
  // Starts a background load with activation held back as asked. An unknown name gives a
  // handle that is done and failed (and an error in the log). A new request replaces one
  // still pending, which then reads failed.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name,
                                            bool allowSceneActivation = true);
  // The load in progress, or null.
  const SceneLoad* pendingLoad() const { return pendingAsync_.get(); }
  // Called by the frame loop after each frame: one preparation step of a background load,
  // or the switch of a load that may activate or of LoadScene.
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
  std::map<std::string, std::vector<ScenePreparation>> preparations_;
  std::unique_ptr<Scene> active_;
  std::string pending_;
  std::shared_ptr<SceneLoad> pendingAsync_;
  int preparedSteps_ = 0;   // of the pending load: preparation steps run
  int preparedFrames_ = 0;  // of the pending load: frames spent preparing
};

}  // namespace rs
