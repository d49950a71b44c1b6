#pragma once
// The scene's audio service: it keeps the scene's sources and, once a frame after LateUpdate,
// moves their play positions on by the real frame time and hands them, placed relative to the
// listener, to the mixer. Made by the first AudioSource of a scene.

#include <functional>
#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class AudioListener;
class AudioSource;

struct ListenerPose {
  Vec3 position{0.0f};
  Quat rotation = kIdentity;
};

class AudioScene : public Scene::Service {
 public:
  explicit AudioScene(Scene& scene) : scene_(scene) {}
  ~AudioScene() override;

  void LateFrame() override;
  // Runs one audio frame of realSeconds (LateFrame does this with the frame's real time).
  void Advance(float realSeconds);

  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  void Add(AudioListener* listener);
  void Remove(AudioListener* listener);
  const std::vector<AudioSource*>& sources() const { return sources_; }

  // Where the scene is heard from: the first enabled AudioListener, else the transform this
  // returns (the game points it at the active camera), else the origin looking along +z.
  ListenerPose Listener() const;
  static inline std::function<const Transform*()> listenerFallback;

 private:
  Scene& scene_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;  // creation order
};

}  // namespace rs
