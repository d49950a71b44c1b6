// A catalogue bike on a flat ground with no touch controls: the keyboard rides it, through
// the bike's input record as every driver does.
// Checks the rig and the physics step where the town would hide them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bike/moto_controller.h"
#include "bike/moto_sound.h"
#include "bike/moto_suspension_manager.h"
#include "catalogue/bike_catalogue.h"
#include "controls/keyboard_hand_over.h"
#include "core/log.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/prefabs/bike/fork_sliders.h"

namespace rs {
namespace {

// Holds one world at a time: a store in memory, a frame loop, a flat ground, a keyboard and one
// bike. Build makes it, Frames advances it and TearDown takes it apart. Tests that go through the
// catalogue call Build and TearDown once per bike.
class BikeRide : public ::testing::Test {
 protected:
  // Clears the global time and input first, so nothing carries over from the previous bike or
  // test. The store, the loop and the active scene are in place before any object is created. With
  // ridden false the bike has nobody on it.
  void Build(int index, bool ridden = true) {
    Time::Reset();
    Input::Reset();
    store_ = KeyValueStore::InMemory();
    KeyValueStore::SetCurrent(store_.get());
    loop_ = std::make_unique<FrameLoop>();
    scene_ = std::make_unique<Scene>("BikeRide");
    Scene::SetActive(scene_.get());
    GameObject* ground = scene_->CreateGameObject("Ground");
    auto* box = ground->AddComponent<BoxCollider>();
    // One metre thick and centred at -0.5, so the top face lies at height 0. It reaches 2000 m
    // each way from the middle, room for a straight 20 s run averaging up to 100 m/s.
    box->SetSize(Vec3(4000.0f, 1.0f, 4000.0f));
    ground->transform()->SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    // The keyboard comes before the bike, as the controls do in the town.
    keyboard = scene_->CreateGameObject("Keyboard")->AddComponent<KeyboardHandOver>();
    GameObject* bike = BuildBike(*scene_, GameBikeCatalogue().at(size_t(index)), index);
    // Raises the bike 2 cm from where the prefab put it, so that it settles onto the ground
    // instead of starting in contact.
    bike->transform()->SetPosition(bike->transform()->position() + Vec3(0.0f, 0.02f, 0.0f));
    moto = bike->GetComponent<MotoController>();
    moto->inMoto = ridden;
    keyboard->bikeInputs = {&moto->inputs, moto};
    trace_ = std::getenv("RS_BIKE_TRACE") != nullptr;
  }
  // The scene stops being the active one before it is destroyed, and it goes before the loop.
  // Calling this between two Builds matters: otherwise the new loop and scene would be constructed
  // while the old ones still exist. GoogleTest calls it once more after the test, when the
  // pointers are already empty and the resets do nothing.
  void TearDown() override {
    Scene::SetActive(nullptr);
    scene_.reset();
    loop_.reset();
    KeyValueStore::SetCurrent(nullptr);
    Input::Reset();
  }
  void Frames(float seconds) {
    // Rounded, not truncated, so that a call with 1/60 s gives one frame even if the product falls
    // just short of 1. Three seconds give 180 frames.
    for (int i = 0, n = int(std::lround(seconds * 60.0f)); i < n; ++i) {
      Input::BeginFrame();
      loop_->Frame(1.0f / 60.0f);
      // The count restarts with each call, so a test that advances frame by frame traces every
      // frame, not every sixth.
      if (trace_ && i % 6 == 0) Trace();
    }
  }
  void Trace() const {
    const Vec3 p = moto->transform()->position();
    const Vec3 e = moto->transform()->eulerAngles();
    std::printf(
        "t %.2f pos %.2f %.2f %.2f eul %.1f %.1f %.1f speed %.0f gear %d wheelie %d incl %.1f "
        "kin %d raw %.1f\n",
        Time::time, p.x, p.y, p.z, e.x, e.y, e.z, moto->speed, moto->currGear, moto->isOnWheelie,
        moto->wheelieInclination, moto->rb ? moto->rb->isKinematic() : -1,
        moto->inputs.rawCustomAccelerationAxis);
    const Vec3 f = moto->motoGeometry.fPhysicsWheel->transform()->position();
    const Vec3 r = moto->motoGeometry.rPhysicsWheel->transform()->position();
    const Quat q = moto->transform()->rotation();
    // Turned into the bike's own frame, where x is speed across the bike and z speed along it, so
    // a sliding wheel shows up as x whatever the heading.
    const Vec3 fv = glm::inverse(q) * moto->fWheelRb->velocity();
    const Vec3 rv = glm::inverse(q) * moto->rWheelRb->velocity();
    const Vec3 w = moto->rb->angularVelocity();
    std::printf(
        "   front %.3f %.3f %.3f rear %.3f %.3f %.3f grounded %d steer %.2f fv %.2f %.2f rv %.2f "
        "%.2f w %.2f %.2f %.2f com %.2f\n",
        f.x, f.y, f.z, r.x, r.y, r.z, moto->IsGrounded(), moto->inputs.customSteerAxis, fv.x, fv.z,
        rv.x, rv.z, w.x, w.y, w.z, moto->rb->centerOfMass().z);
  }
  // The assertion returns only from this helper: a refused key is recorded as a failure, but the
  // calling test carries on. Keys stay down until a test feeds false.
  void Key(const char* name, bool down) { ASSERT_TRUE(Input::FeedKey(name, down)); }
  // The engine need not be running as soon as it is toggled, so this steps up to 120 frames, 2 s,
  // and stops at the first one that finds it on.
  void StartEngine() {
    moto->ToggleEngine();
    for (int i = 0; i < 120 && !moto->statusEngine; ++i) Frames(1.0f / 60.0f);
    ASSERT_TRUE(moto->statusEngine);
  }
  // Euler angles are folded to a signed lean: 12 stays 12 and 350 becomes -10. Without this a
  // slight lean to one side would read as almost 360 and fail the upright check.
  float Roll() const {
    const float r = moto->transform()->eulerAngles().z;
    return r > 180.0f ? r - 360.0f : r;
  }
  // Left unfolded, so two headings must be compared through DeltaAngle and not by subtraction,
  // which goes wrong across the 0/360 seam.
  float Yaw() const { return moto->transform()->eulerAngles().y; }

  // Both are set by Build and not cleared by TearDown, so use them only between the two.
  MotoController* moto = nullptr;
  KeyboardHandOver* keyboard = nullptr;

 private:
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<FrameLoop> loop_;
  std::unique_ptr<Scene> scene_;
  bool trace_ = false;
};

TEST_F(BikeRide, AParkedBikeStandsFrozenOnItsStand) {
  Build(0, false);
  Frames(2.0f);
  EXPECT_TRUE(moto->rb->isKinematic());
  EXPECT_NEAR(Roll(), 12.0f, 0.5f);
  EXPECT_EQ(moto->speed, 0.0f);
  const Vec3 p = moto->transform()->position();
  // The first 2 s let the bike settle; only the drift over this further second is held to 1 cm.
  Frames(1.0f);
  EXPECT_LT(glm::length(moto->transform()->position() - p), 0.01f);
}

TEST_F(BikeRide, TheKeyboardRidesItWhenThereAreNoTouchControls) {
  Build(0);
  StartEngine();
  Key("w", true);
  Frames(3.0f);
  EXPECT_GT(moto->speed, 20.0f) << "throttle from W";
  EXPECT_LT(std::fabs(Roll()), 3.0f) << "upright on the move";
  const float before = Yaw();
  Key("d", true);
  Frames(1.5f);
  EXPECT_GT(DeltaAngle(before, Yaw()), 15.0f) << "D steers right";
  Key("d", false);
  Key("w", false);
  Key("s", true);
  Frames(4.0f);
  // The limit is the reversing speed plus a margin, not zero: with S still held, a bike that has
  // stopped and begun to back up passes too.
  EXPECT_LT(moto->magnitude, moto->engineSettings.reversingSpeed + 0.5f) << "braked";
  Key("s", false);
}

// Nothing in the scene but the bike and a script holding its record: the record rides it,
// and the bike answers through the record.
TEST_F(BikeRide, ItRidesOnItsRecordAloneAndAnswersThroughIt) {
  Build(0);
  // Disconnects the keyboard, so the values written below are the only ones driving the record.
  keyboard->bikeInputs = nullptr;
  BikeInputs& in = moto->inputs;
  StartEngine();
  EXPECT_TRUE(in.seated);
  in.forwardHeld = true;
  in.rawCustomAccelerationAxis = 2.0f;
  in.customAccelerationAxis = 1.0f;
  bool clutchPulled = false;
  // Waits at most 3 s for the first gear change and stops on the frame where it shows, so the
  // clutch is watched from there.
  for (int f = 0; f < 180 && moto->currGear == 0; ++f) Frames(1.0f / 60.0f);
  for (int f = 0; f < 20; ++f) {  // the change's clutch: in from 0.154 s to 0.2486 s
    Frames(1.0f / 60.0f);
    // Latched on every frame because the pull lasts under 0.1 s, about six frames. The 20 frames
    // make 0.33 s, beyond the 0.2486 s at which the clutch is let out, so the record must read
    // released afterwards.
    clutchPulled = clutchPulled || in.clutchPressed;
  }
  EXPECT_EQ(moto->currGear, 1);
  EXPECT_TRUE(clutchPulled) << "the gear change pulls the record's clutch";
  EXPECT_FALSE(in.clutchPressed) << "and lets it out";
  EXPECT_GT(in.speed, 10.0f);
  EXPECT_EQ(in.speed, moto->speed);
  moto->inMoto = false;
  // The record learns that the rider has left only when the bike next updates, hence one frame
  // before the check.
  Frames(1.0f / 60.0f);
  EXPECT_FALSE(in.seated);
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// Every catalogue bike pulls away, holds a full-lock turn at speed without spinning out or
// flipping, and stops again.
TEST_F(BikeRide, EveryCatalogueBikeRidesTurnsAndStops) {
  const int count = int(GameBikeCatalogue().size());
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(GameBikeCatalogue()[size_t(i)].name);
    Build(i);
    StartEngine();
    Key("w", true);
    Frames(3.0f);
    EXPECT_GT(moto->speed, 20.0f);
    Key("d", true);
    float lastYaw = Yaw();
    float fastestTurn = 0.0f, steepest = 0.0f, turned = 0.0f;
    for (int f = 0; f < 120; ++f) {
      Frames(1.0f / 60.0f);
      // Summing small signed steps keeps the total right past half a turn, where comparing only
      // the first and last headings would lose whole circles. The step times 60 is degrees a
      // second, so the limit of 150 allows 2.5 degrees a frame.
      const float d = DeltaAngle(lastYaw, Yaw());
      lastYaw = Yaw();
      turned += d;
      fastestTurn = std::max(fastestTurn, std::fabs(d) * 60.0f);
      float pitch = moto->transform()->eulerAngles().x;
      // Folds the pitch to a signed angle, 355 to -5, so that a slight tilt is not taken for a
      // flip.
      if (pitch > 180.0f) pitch -= 360.0f;
      steepest = std::max(steepest, std::fabs(pitch));
    }
    EXPECT_GT(turned, 30.0f) << "turns right";
    // Reads the environment again because trace_ is private to the fixture and TEST_F bodies
    // belong to a derived class.
    if (std::getenv("RS_BIKE_TRACE"))
      std::printf("turned %.1f fastest %.1f speed %.0f\n", turned, fastestTurn, moto->speed);
    EXPECT_LT(fastestTurn, 150.0f) << "degrees a second: no spin";
    EXPECT_LT(steepest, 20.0f) << "stays on both wheels";
    Key("d", false);
    Key("w", false);
    Key("s", true);
    Frames(3.0f);
    EXPECT_LT(moto->magnitude, moto->engineSettings.reversingSpeed + 0.5f) << "stops";
    Key("s", false);
    // Frees this bike's world before the next Build; GoogleTest by itself does so only once, at
    // the end of the test.
    TearDown();
  }
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// Flat out in a straight line for 20 s: every bike stays on both wheels at its top speed.
TEST_F(BikeRide, EveryCatalogueBikeHoldsTopSpeedOnBothWheels) {
  for (int i = 0; i < int(GameBikeCatalogue().size()); ++i) {
    SCOPED_TRACE(GameBikeCatalogue()[size_t(i)].name);
    Build(i);
    StartEngine();
    Key("w", true);
    float steepest = 0.0f;
    for (int f = 0; f < 20 * 60; ++f) {
      Frames(1.0f / 60.0f);
      float pitch = moto->transform()->eulerAngles().x;
      if (pitch > 180.0f) pitch -= 360.0f;
      // Taken from the first frame of throttle, so a wheel lifting as the bike pulls away counts
      // as well as one at speed.
      steepest = std::max(steepest, std::fabs(pitch));
    }
    EXPECT_LT(steepest, 10.0f);
    EXPECT_GT(moto->speed, 0.45f * moto->engineSettings.topSpeed) << "well up its gears";
    Key("w", false);
    TearDown();
  }
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// Dropped half a metre onto the flat, each sprung bike takes the landing on both ends: the
// fork and the shock each give several centimetres and are still again within a second, the
// rear wheel stays on the end of its swing arm, and the fork's lower legs ride with the wheel.
TEST_F(BikeRide, ALandingCompressesForkAndShockAndTheLegsFollow) {
  const int count = int(GameBikeCatalogue().size());
  for (int i = 0; i < count; ++i) {
    const BikeSuspensionTuning& s = GameBikeCatalogue()[size_t(i)].tuning.suspension;
    // Bikes with suspension off, or without a spring at either end, have no travel to measure and
    // are passed over.
    if (!s.enable || s.frontSpring <= 0.0f || s.rearSpring <= 0.0f) continue;
    SCOPED_TRACE(GameBikeCatalogue()[size_t(i)].name);
    Build(i);
    StartEngine();
    Key("w", true);
    Frames(1.0f);
    Key("w", false);
    Transform* body = moto->transform();
    Transform* arm = body->Find("SwingArm");
    Transform* rear = moto->motoGeometry.rPhysicsWheel->transform();
    Transform* front = moto->motoGeometry.fPhysicsWheel->transform();
    auto* legs = moto->GetComponent<ForkSliders>();
    // Guards the pointers and the first leg used below; a missing one ends the whole test, not
    // just this bike.
    ASSERT_TRUE(arm && legs && !legs->legs.empty());
    // Each wheel's height in the body's frame: up is compression.
    auto offsets = [&] {
      // Undoing the body's rotation measures along its own up axis, so pitch and lean do not pass
      // for travel. If the body sinks 5 cm over a wheel that stays put, that wheel's offset rises
      // by 0.05.
      const Quat q = glm::inverse(body->rotation());
      return Vec2((q * (front->position() - body->position())).y,
                  (q * (rear->position() - body->position())).y);
    };
    const Vec2 rest = offsets();
    // The wheel's place in the arm's own space, which stays constant however the arm swings as
    // long as the wheel keeps to its end.
    const Vec3 axle = arm->InverseTransformPoint(rear->position());
    body->SetPosition(body->position() + Vec3(0.0f, 0.5f, 0.0f));
    Vec2 most(0.0f);
    std::vector<Vec2> travel;
    for (int f = 0; f < 120; ++f) {
      Frames(1.0f / 60.0f);
      travel.push_back(offsets() - rest);
      // Keeps the largest compression of each end separately, x for the fork and y for the shock.
      // Starting from zero means extension in the air, which is negative, never counts.
      most = glm::max(most, travel.back());
      EXPECT_LT(glm::length(arm->InverseTransformPoint(rear->position()) - axle), 0.01f)
          << "the wheel left its arm at frame " << f;
      const Vec3 leg = legs->legs[0]->localPosition();
      // The leg's shift from rest, projected on the fork's axis, must equal the travel after
      // clamping. With a limit of 0.10 m and a travel of 0.12 m, the leg is expected at 0.10.
      EXPECT_NEAR(glm::dot(leg - legs->legRest[0], legs->forkUp),
                  std::clamp(legs->Travel(), -legs->mostExtension, legs->mostCompression), 1e-4f);
    }
    std::printf("landing travel: fork %.3f m, shock %.3f m\n", most.x, most.y);
    EXPECT_GT(most.x, 0.03f) << "the fork gave";
    EXPECT_GT(most.y, 0.03f) << "the shock gave";
    // From frame 60, one second after the lift, every sample is compared with the last one and not
    // with the rest position, so the check is for stillness and not for a return to the same
    // height.
    for (size_t f = 60; f < travel.size(); ++f) {
      ASSERT_NEAR(travel[f].x, travel.back().x, 0.01f) << "fork still moving at frame " << f;
      ASSERT_NEAR(travel[f].y, travel.back().y, 0.01f) << "shock still moving at frame " << f;
    }
    TearDown();
  }
}

}  // namespace
}  // namespace rs
