// The game's sound in a headless "Game" session: OpenAL's null output, the scene heard from
// the camera, and the bike's engine reaching the mixer with the pitch the engine voice sets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "app/session.h"
#include "bike/moto_controller.h"
#include "bike/moto_sound.h"
#include "controls/mobile_controller.h"
#include "core/log.h"
#include "platform/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_scene.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/rendering/components.h"
#include "platform/scene.h"
#include "support/game_session_test.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {
namespace {

using testing_game::kFrame;

class AudioScenario : public testing_game::GameSessionTest {
 protected:
  // Whatever an earlier run left, a session starts at full volume.
  void Configure(Options&) override { AudioListener::volume = 0.5f; }
};

TEST_F(AudioScenario, TheRunningEngineIsHeardFromTheCamera) {
  EXPECT_EQ(AudioDevice::Get().kind(), AudioDevice::Kind::Output);  // the null output
  EXPECT_EQ(AudioListener::volume, 1.0f);

  MotoController* bike = BikeOwning(*Scene::Active(), MobileController::instance->bikeInputs);
  ASSERT_NE(bike, nullptr);
  ASSERT_EQ(Automation().tap("engineButton"), "");
  ASSERT_TRUE(RunUntil([&] { return bike->statusEngine; }, 3.0f));
  ASSERT_TRUE(session_->Step(kFrame));
  const AudioSource& engine = *bike->GetComponent<MotoSound>()->engineAS;
  ASSERT_TRUE(engine.isPlaying());

  // The listener is the camera's.
  Scene& scene = *Scene::Active();
  const ListenerPose heard = scene.GetService<AudioScene>().Listener();
  const Vec3 camera = Camera::main()->transform()->position();
  EXPECT_LT(glm::length(heard.position - camera), 1e-4f);

  // The dump lists what plays, as the engine voice left it this frame.
  bool listed = false;
  const Json dump = StateDump::Get().Take();
  for (const Json& s : dump["audio"]["playing"])
    if (s["clip"] == "bike engine") {
      listed = true;
      EXPECT_NEAR(s["pitch"].get<float>(), engine.pitch(), 1e-5f);
    }
  EXPECT_TRUE(listed);

  // And the engine's note, 56 Hz at pitch 1, is where its pitch puts it.
  std::vector<float> bins(4096);
  engine.GetSpectrumData(bins.data(), 4096, 0, FFTWindow::BlackmanHarris);
  const int peak = int(std::max_element(bins.begin(), bins.end()) - bins.begin());
  const float hz = (peak + 0.5f) * 0.5f * AudioSettings::outputSampleRate() / 4096.0f;
  EXPECT_NEAR(hz, 56.0f * engine.pitch(), 8.0f);
}

}  // namespace
}  // namespace rs
