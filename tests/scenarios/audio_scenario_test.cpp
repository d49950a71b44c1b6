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
#include "platform/traffic.h"
#include "support/avenue_ride.h"
#include "support/game_session_test.h"
#include "vehicles/car_sound.h"
#include "vehicles/traffic_engine_sound.h"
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

// The loudest of the bike's four engine loops.
std::string AudioScenarioLoudestLoop(const MotoSound& sound) {
  const std::pair<const AudioSource*, const char*> loops[] = {{sound.engineAS.get(), "on throttle"},
                                                              {sound.overrunAS.get(), "overrun"},
                                                              {sound.idleAS.get(), "idle"},
                                                              {sound.revvingAS.get(), "revving"}};
  const char* loudest = "none";
  float best = -1.0f;
  for (const auto& [s, name] : loops) {
    EXPECT_TRUE(s && s->isPlaying()) << name;
    EXPECT_NEAR(s->pitch(), sound.pitch(), 1e-4f) << name << " plays at the voice's pitch";
    if (s->volume() > best) best = s->volume(), loudest = name;
  }
  return loudest;
}

TEST_F(AudioScenario, TheRiderHearsIdleRevLoadOverrunAndTheWind) {
  MotoController* bike = testing_game::PutOnAvenue(0);
  ASSERT_NE(bike, nullptr);
  const MotoSound& sound = *bike->GetComponent<MotoSound>();
  Run(0.5f);
  ASSERT_EQ(Automation().tap("engineButton"), "");
  ASSERT_TRUE(RunUntil([&] { return bike->statusEngine; }, 3.0f));
  Run(1.0f);
  EXPECT_EQ(AudioScenarioLoudestLoop(sound), "idle") << "standing with the throttle shut";
  EXPECT_FALSE(sound.windAS->isPlaying() && sound.windAS->volume() > 0.0f);

  // Clutch in, throttle open: the free rev.
  ASSERT_EQ(Automation().press("Cluth", true), "");
  ASSERT_EQ(Automation().press("forward", true), "");
  Run(0.5f);
  EXPECT_EQ(AudioScenarioLoudestLoop(sound), "revving");
  // Clutch out: the loaded engine pulls the bike away.
  ASSERT_EQ(Automation().press("Cluth", false), "");
  for (int i = 0; i < 240; ++i) {
    testing_game::KeepLane(*bike);
    Step();
  }
  EXPECT_EQ(AudioScenarioLoudestLoop(sound), "on throttle");
  EXPECT_GT(bike->magnitude, 8.0f);
  // Rolling with the throttle shut: the overrun, and the wind at this speed.
  ASSERT_EQ(Automation().press("forward", false), "");
  Run(0.4f);
  EXPECT_EQ(AudioScenarioLoudestLoop(sound), "overrun");
  EXPECT_TRUE(sound.windAS->isPlaying());
  EXPECT_GT(sound.windAS->volume(), 0.0f);
  EXPECT_LT(sound.windAS->volume(), sound.windVolume);
}

TEST_F(AudioScenario, AWallKnocksHardAtSpeedAndNotAtWalkingPace) {
  for (const float speed : {1.0f, 8.0f}) {  // m/s into the wall
    SCOPED_TRACE(testing::Message() << speed << " m/s");
    MotoController* bike = testing_game::PutOnAvenue(0);
    ASSERT_NE(bike, nullptr);
    Run(0.5f);
    const Transform* b = bike->transform();
    GameObject* wall = Scene::Active()->CreateGameObject("AudioScenarioWall");
    wall->transform()->SetPositionAndRotation(
        b->position() + b->forward() * 2.5f + Vec3(0, 0.2f, 0), LookRotation(b->forward()));
    wall->AddComponent<BoxCollider>()->SetSize(Vec3(6.0f, 1.0f, 1.0f));
    const AudioSource& knock = *bike->GetComponent<MotoSound>()->impactAS;
    const Vec3 v = b->forward() * speed;
    bike->rb->SetDrag(0.1f);  // as a bike already coasting
    for (RigidBody* rb : {bike->rb.get(), bike->fWheelRb.get(), bike->rWheelRb.get()}) {
      rb->SetKinematic(false);
      rb->SetVelocity(v);
      if (rb != bike->rb.get()) rb->SetAngularVelocity(glm::cross(kUp, v) / 0.3f);
    }
    const bool knocked = RunUntil([&] { return knock.isPlaying(); }, 3.0f);
    if (speed < 2.0f) {
      EXPECT_FALSE(knocked);
    } else {
      ASSERT_TRUE(knocked);
      EXPECT_GT(knock.volume(), 0.6f);
    }
    Scene::Active()->Destroy(wall);
    Scene::Active()->Destroy(bike->gameObject());
    Step();
  }
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

class TrafficAudioScenario : public testing_game::GameSessionTest {
 protected:
  int TrafficCars() const override { return 40; }
};

TEST_F(TrafficAudioScenario, OnlyTheNearestFewCarsAreHeardAndQuietly) {
  Scene& scene = *Scene::Active();
  TrafficEngineSound* engines = scene.FindObjectOfType<TrafficEngineSound>();
  ASSERT_NE(engines, nullptr);
  int everHeard = 0;
  for (int second = 0; second < 20; ++second) {
    Run(1.0f);
    const Vec3 ear = scene.GetService<AudioScene>().Listener().position;
    // The traffic's cars by their distance from the listener; none plays its own loop.
    std::vector<std::pair<float, const VehicleController*>> cars;
    for (const VehicleController* car : scene.ComponentsOfType<VehicleController>()) {
      if (!car->isAI) continue;
      cars.emplace_back(glm::length(car->transform()->position() - ear), car);
      EXPECT_FALSE(car->GetComponent<CarSound>()->engineAS->isPlaying());
    }
    ASSERT_GE(cars.size(), 30u);
    std::sort(cars.begin(), cars.end());
    EXPECT_LE(engines->heard(), engines->voices);
    everHeard = std::max(everHeard, engines->heard());
    for (int v = 0; v < engines->voices; ++v) {
      const AudioSource& voice = *engines->voice(v);
      EXPECT_TRUE(voice.isPlaying());
      EXPECT_LE(voice.volume(), engines->volume);
      const VehicleController* car = engines->voiceCar(v);
      if (!car) continue;
      const auto at =
          std::find_if(cars.begin(), cars.end(), [car](const auto& c) { return c.second == car; });
      ASSERT_NE(at, cars.end());
      // Chosen in the frame's Update, looked at after the camera and the cars have moved on.
      EXPECT_LE(at - cars.begin(), engines->voices) << "a car " << at->first << " m off is heard";
      EXPECT_LT(at->first, engines->hearingDistance + 5.0f);
      EXPECT_LT(glm::length(voice.transform()->position() - car->transform()->position()), 2.0f);
    }
    // The nearest car within hearing is heard.
    if (cars[0].first < engines->hearingDistance - 5.0f) {
      bool found = false;
      for (int v = 0; v < engines->voices; ++v)
        found = found || engines->voiceCar(v) == cars[0].second;
      EXPECT_TRUE(found) << "the nearest car, " << cars[0].first << " m off, is not heard";
    }
  }
  EXPECT_GT(everHeard, 1);
  // The traffic taken away: no voice follows a car, and each falls silent.
  RemoveTraffic(scene);
  Run(1.5f);
  EXPECT_EQ(engines->heard(), 0);
  for (int v = 0; v < engines->voices; ++v) EXPECT_LT(engines->voice(v)->volume(), 0.01f);
}

}  // namespace
}  // namespace rs
