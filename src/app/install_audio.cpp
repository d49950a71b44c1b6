#include <cstdlib>

#include "app/session.h"
#include "app/subsystems.h"
#include "platform/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_scene.h"
#include "platform/audio/synth/game_clips.h"
#include "platform/dump.h"
#include "platform/rendering/components.h"

namespace rs {

namespace {

const char* KindName(AudioDevice::Kind kind) {
  switch (kind) {
    case AudioDevice::Kind::Output:
      return "output";
    case AudioDevice::Kind::Silent:
      return "silent";
    case AudioDevice::Kind::Loopback:
      return "loopback";
  }
  return "?";
}

}  // namespace

// Start-up work of the audio subsystem: the device, the clips, the listener on the camera and
// the dump's audio state.
void InstallAudio(Session& session) {
  // Headless runs make no sound: OpenAL's null output, unless the caller chose a driver (the
  // wave writer, to record a run).
  if (session.options().headless) setenv("ALSOFT_DRIVERS", "null", 0);
  AudioDevice::OpenOutput();
  AudioListener::volume = 1.0f;
  GameClips::Get();
  // Scenes without an AudioListener are heard from the camera that draws the screen.
  AudioScene::listenerFallback = []() -> const Transform* {
    Camera* c = Camera::main();
    return c ? c->transform() : nullptr;
  };

  StateDump::Get().Add("audio", [] {
    const AudioDevice& device = AudioDevice::Get();
    Json playing = Json::array();
    if (Scene* scene = Scene::Active())
      if (const AudioScene* audio = scene->FindService<AudioScene>())
        for (const AudioSource* s : audio->sources())
          if (s->isPlaying())
            playing.push_back({{"object", s->gameObject()->name()},
                               {"clip", s->clip() ? s->clip()->name() : ""},
                               {"pitch", s->pitch()},
                               {"volume", s->volume()}});
    return Json{{"device", KindName(device.kind())},
                {"sampleRate", device.sampleRate()},
                {"playing", playing}};
  });
}

}  // namespace rs
