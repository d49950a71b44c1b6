// What a ride leaves behind, seen as a player sees it: smoke and a ring of rubber from a
// burnout, smoke, a tyre mark and a lit brake lamp from a hard stop, dust and a knock of the
// camera from a hard landing; a car's lamps as it brakes. RS_SHOTS_DIR=DIR keeps the pictures.

#include <gtest/gtest.h>

#include <cstdlib>

#include "bike/moto_controller.h"
#include "bike/ride_effects.h"
#include "character/third_person_controller.h"
#include "character/vehicle_controller.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "platform/automation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "support/offscreen_shot.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/prefabs/car/car_lights.h"
#include "world/town/town.h"

namespace rs {
namespace {

class EffectsLook : public testing_support::PicturedSessionTest {
 protected:
  EffectsLook() : PicturedSessionTest(320, 200) {}

  MotoController& Ridden() {
    MotoController* m = BikeOwning(*Scene::Active(), MobileController::instance->bikeInputs);
    if (!m) throw std::runtime_error("no ridden bike");
    return *m;
  }
  RideEffects& Effects() { return *Ridden().GetComponent<RideEffects>(); }
  void Press(const std::string& name, bool down = true) {
    ASSERT_EQ(Automation().press(name, down), "") << name;
  }
  void StartAndRideUpTo(float speed) {
    ASSERT_EQ(Automation().tap("engineButton"), "");
    ASSERT_TRUE(RunUntil([&] { return Ridden().statusEngine; }, 3.0f));
    Press("forward");
    ASSERT_TRUE(RunUntil([&] { return Ridden().speed >= speed; }, 12.0f));
  }
  // Pixels of the picture that the scene's particles brighten (to a smoky grey, or to a
  // spark's glow): the same frame drawn again with every particle cleared.
  int SmokePixels(const std::string& keepAs) { return ParticlePixels(keepAs, false); }
  int ParticlePixels(const std::string& keepAs, bool glowing) {
    const RgbImage with = shot_.Take(keepAs);
    for (ParticleSystem* p : Scene::Active()->ComponentsOfType<ParticleSystem>()) p->Clear();
    const RgbImage without = shot_.Take();
    int n = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        const uint8_t *a = with.at(x, y), *b = without.at(x, y);
        const int lighter = (a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]);
        const bool grey = std::abs(a[0] - a[1]) < 30 && std::abs(a[1] - a[2]) < 30;
        const bool glow = a[0] > 220 && a[1] > 150;
        n += glowing ? lighter > 150 && glow : lighter > 45 && grey;
      }
    return n;
  }
};

TEST_F(EffectsLook, ABurnoutFillsThePictureWithSmokeAndRubsARingOfRubber) {
  StartAndRideUpTo(12.0f);
  Press("burnout");
  ASSERT_EQ(Automation().joystick(1.0f, 0.0f), "");
  ASSERT_TRUE(RunUntil([&] { return Ridden().inputs.inBurnout; }, 1.0f));
  Run(1.0f);
  EXPECT_GT(Effects().skidMarks->liveCount(), 2) << "the spinning tyre marks the road";
  // A good cloud of it: at least a twenty-fifth of the picture.
  EXPECT_GT(SmokePixels("burnout_smoke"), 320 * 200 / 25);
}

TEST_F(EffectsLook, ATailScrapeThrowsSparksThatGlow) {
  StartAndRideUpTo(20.0f);
  ASSERT_EQ(Automation().joystick(0.0f, -1.0f), "");  // pulled till the tail meets the road
  ParticleSystem* sparks = nullptr;
  for (ParticleSystem* p : Scene::Active()->ComponentsOfType<ParticleSystem>())
    if (p->gameObject()->name() == "Sparks" && p->transform()->IsChildOf(Ridden().transform()))
      sparks = p;
  ASSERT_TRUE(sparks);
  ASSERT_TRUE(RunUntil([&] { return sparks->isPlaying(); }, 4.0f));
  Run(0.1f);
  EXPECT_GT(ParticlePixels("tail_sparks", true), 12);
}

TEST_F(EffectsLook, AHardStopSmokesLaysAMarkAndLightsTheBrakeLamp) {
  StartAndRideUpTo(35.0f);  // 14 m/s
  Press("forward", false);
  RideEffects& fx = Effects();
  const MaterialRef unlit = fx.tailLamp->sharedMaterial();
  ASSERT_TRUE(fx.brakeLitMaterial);
  EXPECT_NE(unlit, fx.brakeLitMaterial);
  // At speed the picture widens; the camera's own view angle stays its orbit view's.
  const Camera& cam = *BikeCamera::instance->currentCamera;
  EXPECT_GT(cam.fieldOfViewOffset, 1.0f);
  EXPECT_NEAR(cam.fieldOfView, 60.0f, 0.5f);

  Press("backward");
  Run(0.3f);
  EXPECT_TRUE(fx.brakeSmoke->isPlaying());
  EXPECT_GT(fx.brakeSmoke->particleCount(), 5);
  EXPECT_EQ(fx.tailLamp->sharedMaterial(), fx.brakeLitMaterial);
  const int marks = fx.skidMarks->liveCount();
  EXPECT_GT(marks, 5) << "several metres of mark at 14 m/s";
  shot_.Take("hard_stop");

  Press("backward", false);
  Run(0.1f);
  EXPECT_FALSE(fx.brakeSmoke->isPlaying());
  EXPECT_EQ(fx.tailLamp->sharedMaterial(), unlit) << "the lamp goes out with the brake";
  EXPECT_EQ(fx.skidMarks->liveCount(), marks) << "the mark stays on the road, fading";
}

TEST_F(EffectsLook, AHardLandingRaisesDustAndKnocksTheCamera) {
  // A bike set down two metres over the avenue, ridden: it falls onto its wheels. The
  // throttle held, as off a jump (a bike at a standstill with no pedal held is damped hard).
  for (MotoController* m : Scene::Active()->FindObjectsOfType<MotoController>()) m->inMoto = false;
  GameObject* bike = SpawnBike(*Scene::Active(), 0, {Vec3(-470.0f, 2.3f, -2.0f), Vec3(0, 90, 0)});
  ASSERT_TRUE(bike);
  ThirdPersonController::instance->SeatOnBike(*bike->GetComponent<MotoController>());
  Press("forward");
  auto* fx = bike->GetComponent<RideEffects>();
  ASSERT_TRUE(
      RunUntil([&] { return fx->landingDust && fx->landingDust->particleCount() > 0; }, 2.0f));
  const Camera& cam = *BikeCamera::instance->currentCamera;
  float knock = 0.0f;
  for (int i = 0; i < 10; ++i) {
    Step();
    knock = std::max(knock, glm::degrees(glm::angle(cam.viewTurn)));
  }
  EXPECT_GT(knock, 0.3f);
  shot_.Take("landing_dust");
  Run(1.5f);
  EXPECT_LT(glm::degrees(glm::angle(cam.viewTurn)), 0.2f) << "and settles";
}

TEST_F(EffectsLook, ACarsTailLampsLightWhileItBrakesFromForwardMotion) {
  VehicleController* car = Scene::Active()->FindObjectOfType<VehicleController>();
  ASSERT_TRUE(car);
  auto* lamps = car->GetComponent<CarBrakeLamps>();
  ASSERT_TRUE(lamps && lamps->lamps && lamps->litMaterial);
  const MaterialRef unlit = lamps->lamps->sharedMaterial();
  auto* body = car->GetComponent<RigidBody>();
  body->SetVelocity(car->transform()->forward() * 5.0f);
  car->SetAccelerationInput(-1.0f);
  Step();
  EXPECT_EQ(lamps->lamps->sharedMaterial(), lamps->litMaterial);
  car->SetAccelerationInput(0.0f);
  Step();
  EXPECT_EQ(lamps->lamps->sharedMaterial(), unlit);
}

}  // namespace
}  // namespace rs
