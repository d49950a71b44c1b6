#include "platform/audio/audio_scene.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/engine_state.h"
#include "platform/time.h"

namespace rs {

namespace {
// The listener's volume carries from scene to scene in a game; a fresh start hears it whole.
[[maybe_unused]] const bool kVolumeReset =
    EngineState::OnProcessReset([] { AudioListener::volume = 1.0f; });
}  // namespace

AudioScene::~AudioScene() {
  // The scene's objects are gone by now; components that outlive it (none should) forget it.
  for (AudioSource* s : sources_) s->scene_ = nullptr;
  for (AudioListener* l : listeners_) l->scene_ = nullptr;
}

void AudioScene::Add(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void AudioScene::Remove(AudioSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void AudioScene::Add(AudioListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void AudioScene::Remove(AudioListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

ListenerPose AudioScene::Listener() const {
  ListenerPose pose;
  const Transform* t = nullptr;
  for (AudioListener* l : listeners_)
    if (l->isActiveAndEnabled()) {
      t = l->transform();
      break;
    }
  if (!t && listenerFallback) t = listenerFallback();
  if (t) {
    pose.position = t->position();
    pose.rotation = t->rotation();
  }
  return pose;
}

void AudioScene::LateFrame() {
  Advance(Time::unscaledDeltaTime);
}

void AudioScene::Advance(float realSeconds) {
  AudioDevice& device = AudioDevice::Get();
  device.BeginUpdates();
  device.SetListenerGain(AudioListener::volume);
  const ListenerPose listener = Listener();
  // Sources may stop or start others only through the game's callbacks, not from here, so
  // the list does not change while it is walked.
  for (AudioSource* s : sources_) {
    s->Advance(realSeconds);
    s->Sync(listener.position, listener.rotation);
  }
  device.EndUpdates();
  device.Discard(realSeconds);
}

}  // namespace rs
