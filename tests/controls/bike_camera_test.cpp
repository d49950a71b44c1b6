#include "controls/bike_camera.h"

#include <gtest/gtest.h>

#include <memory>

#include "controls/mobile_controller.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A camera, a target and a canvas whose left half (x < 960 px on a 1920x1080 screen) is
// the camera's touch area.
class CameraFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::SetActive(&scene);
    KeyValueStore::SetCurrent(store.get());
    Input::Reset();
    Time::Reset();
    Canvas::SetScreenSize(1920, 1080);
    scene.GetService<PhysicsWorld>();
    Canvas* canvas = ui::CreateCanvas(scene, "hud");
    area = ui::CreateNode(canvas->gameObject(), "touchArea");
    area->Place(Vec2(0.0f), Vec2(0.0f), {960.0f, 1080.0f}, Vec2(0.0f));
    GameObject* obj = scene.CreateGameObject("Main Camera");
    view = obj->AddComponent<BikeCamera>();
    view->touchArea = area;
    targetObj = scene.CreateGameObject("target");
    view->target = targetObj->transform();
  }
  void TearDown() override {
    KeyValueStore::SetCurrent(nullptr);
    Scene::SetActive(nullptr);
    Input::Reset();
    Time::Reset();
  }
  // One frame of the camera: input first, then its late update.
  void Frame(float dt = kFrame, float realDt = kFrame) {
    Input::BeginFrame();
    Time::deltaTime = dt;
    Time::unscaledDeltaTime = realDt;
    view->LateUpdate();
  }
  GameObject* Wall(Vec3 at, Vec3 size, int layer = 0) {
    GameObject* wall = scene.CreateGameObject("wall");
    wall->SetLayer(layer);
    wall->transform()->SetPosition(at);
    wall->AddComponent<BoxCollider>()->SetSize(size);
    scene.GetService<PhysicsWorld>().PhysicsStep(0.02f);
    return wall;
  }
  Vec3 CameraPosition() const { return view->transform()->position(); }

  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Scene scene{"Camera"};
  RectTransform* area = nullptr;
  BikeCamera* view = nullptr;
  GameObject* targetObj = nullptr;
};

TEST_F(CameraFixture, ClearancePullsTheCameraInFrontOfScenery) {
  const Vec3 pivot(0.0f, 1.0f, 0.0f), desired(-5.0f, 1.0f, 0.0f);
  EXPECT_EQ(view->GetCameraPositionWithCollision(pivot, desired), desired);  // nothing between
  EXPECT_EQ(view->GetCameraPositionWithCollision(pivot, pivot), pivot);      // zero length
  GameObject* wall = Wall({-3.0f, 1.0f, 0.0f}, {0.2f, 10.0f, 10.0f});
  // The sphere touches the wall's face at x = -2.9; the camera stands one radius off it.
  const Vec3 cleared = view->GetCameraPositionWithCollision(pivot, desired);
  EXPECT_NEAR(cleared.x, -2.6f, 1e-2f);
  EXPECT_NEAR(cleared.y, 1.0f, 1e-2f);
  // The bikes' own layer is not kept clear of.
  wall->SetLayer(kIgnoreRaycastLayer);
  scene.GetService<PhysicsWorld>().PhysicsStep(0.02f);
  EXPECT_EQ(view->GetCameraPositionWithCollision(pivot, desired), desired);
}

TEST_F(CameraFixture, OrbitHeadsAlongTravelAndHoldsTheHeadingAtWalkingPace) {
  auto* body = targetObj->AddComponent<RigidBody>();
  body->SetUseGravity(false);
  body->SetVelocity({5.0f, 0.0f, 0.0f});  // riding east
  view->height = 0.0f;
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_EQ(view->bikeRigidbody.get(), body);
  EXPECT_NEAR(glm::distance(CameraPosition(), Vec3(-5.0f, 0.0f, 0.0f)), 0.0f, 0.05f);
  EXPECT_GT(view->transform()->forward().x, 0.99f);  // looking at the bike, east
  // Slowing to 0.8 m/s northwards: the view does not swing round.
  body->SetVelocity({0.0f, 0.0f, 0.8f});
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_NEAR(glm::distance(CameraPosition(), Vec3(-5.0f, 0.0f, 0.0f)), 0.0f, 0.05f);
}

TEST_F(CameraFixture, OrbitWithoutABodyUsesTheDragAloneAndStaysOutOfWalls) {
  view->height = 1.0f;
  Frame();
  // Behind +z at the orbit radius, looking at the pivot one metre up.
  EXPECT_NEAR(glm::distance(CameraPosition(), Vec3(0.0f, 1.0f, -5.0f)), 0.0f, 1e-3f);
  view->adjustDistance = 2.0f;  // in a car
  Frame();
  EXPECT_NEAR(CameraPosition().z, -7.0f, 1e-3f);
  Wall({0.0f, 1.0f, -4.0f}, {10.0f, 10.0f, 0.2f});
  Frame();
  EXPECT_NEAR(CameraPosition().z, -3.6f, 1e-2f);
}

TEST_F(CameraFixture, DragsCountOnlyInsideTheTouchAreaAndPitchIsClamped) {
  Input::FeedTouch(1, TouchPhase::Began, {400.0f, 50.0f});
  Frame();
  EXPECT_TRUE(view->isTouching);
  // 1000 px downwards on the screen (upwards in the drag's own terms) in ten moves.
  for (int i = 1; i <= 10; ++i) {
    Input::FeedTouch(1, TouchPhase::Moved, {400.0f, 50.0f + 100.0f * i});
    Frame();
  }
  EXPECT_FLOAT_EQ(view->smoothTouchRotation.x, 40.0f);
  EXPECT_GT(view->currentTouchRotation.x, 0.0f);
  EXPECT_LT(view->currentTouchRotation.x, 40.0f);  // still easing towards it

  // A second finger outside the area neither drags nor, when it lifts, ends the drag.
  Input::FeedTouch(2, TouchPhase::Began, {1500.0f, 500.0f});
  Frame();
  Input::FeedTouch(2, TouchPhase::Moved, {1700.0f, 500.0f});
  Frame();
  EXPECT_FLOAT_EQ(view->smoothTouchRotation.y, 0.0f);
  Input::FeedTouch(2, TouchPhase::Ended, {1700.0f, 500.0f});
  Frame();
  EXPECT_TRUE(view->isTouching);
  Input::FeedTouch(1, TouchPhase::Moved, {450.0f, 1050.0f});
  Frame();
  EXPECT_FLOAT_EQ(view->smoothTouchRotation.y, 5.0f);  // 50 px sideways
  Input::FeedTouch(1, TouchPhase::Ended, {450.0f, 1050.0f});
  Frame();
  EXPECT_FALSE(view->isTouching);
}

TEST_F(CameraFixture, ADragWhoseFingerLiftedOutsideDoesNotJumpWhenAnotherFingerSlidesIn) {
  Input::FeedTouch(1, TouchPhase::Began, {800.0f, 500.0f});
  Frame();
  Input::FeedTouch(1, TouchPhase::Moved, {1200.0f, 500.0f});  // out of the area
  Frame();
  Input::FeedTouch(1, TouchPhase::Ended, {1200.0f, 500.0f});  // its end is not seen
  Frame();
  EXPECT_TRUE(view->isTouching);
  // A finger that went down outside and slides in is not the drag's.
  Input::FeedTouch(2, TouchPhase::Began, {1500.0f, 900.0f});
  Frame();
  Input::FeedTouch(2, TouchPhase::Moved, {100.0f, 900.0f});
  Frame();
  EXPECT_EQ(view->smoothTouchRotation, Vec2(0.0f));
}

TEST_F(CameraFixture, PinchNeedsExactlyTwoFingersInTheArea) {
  auto pinch = [&](std::initializer_list<Vec2> from, std::initializer_list<Vec2> to) {
    int id = 10;
    for (Vec2 p : from) Input::FeedTouch(id++, TouchPhase::Began, p);
    Frame();
    id = 10;
    for (Vec2 p : to) Input::FeedTouch(id++, TouchPhase::Moved, p);
    Frame();
    id = 10;
    for (Vec2 p : to) Input::FeedTouch(id++, TouchPhase::Ended, p);
    Frame();
  };
  pinch({{100, 500}, {400, 500}}, {{150, 500}, {350, 500}});  // 300 -> 200 px: out 1 m
  EXPECT_NEAR(view->distance, 6.0f, 1e-4f);
  pinch({{100, 500}, {400, 500}}, {{0, 500}, {900, 500}});  // 300 -> 900 px: in, to 3 m
  EXPECT_NEAR(view->distance, 3.0f, 1e-4f);
  pinch({{100, 500}, {400, 500}, {200, 200}}, {{150, 500}, {350, 500}, {200, 200}});
  EXPECT_NEAR(view->distance, 3.0f, 1e-4f);  // three fingers: no zoom
  pinch({{100, 500}, {1400, 500}}, {{150, 500}, {1300, 500}});
  EXPECT_NEAR(view->distance, 3.0f, 1e-4f);  // one finger outside the area
}

TEST_F(CameraFixture, FirstPersonSitsAtTheHeadAndHidesTheRidersBody) {
  GameObject* head = scene.CreateGameObject("FirstVisionPos", targetObj);
  head->transform()->SetLocalPosition({0.0f, 1.4f, 0.2f});
  GameObject* body = scene.CreateGameObject("riderBody");
  view->firstVisionPos = head->transform();
  view->noOnFirstVision = {body};
  targetObj->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
  view->cameraMode = 2;
  for (int i = 0; i < 30; ++i) Frame();
  const Vec3 e = view->transform()->eulerAngles();
  EXPECT_NEAR(e.x, 20.0f, 1e-2f);
  EXPECT_NEAR(e.y, 90.0f, 1e-2f);
  EXPECT_NEAR(glm::distance(CameraPosition(), head->transform()->position()), 0.0f, 1e-4f);
  EXPECT_FALSE(body->activeSelf());
  view->adjustDistance = 2.0f;  // in a car the eye is 0.12 m higher
  Frame();
  EXPECT_NEAR(CameraPosition().y, 1.52f, 1e-4f);
  view->cameraMode = 1;
  Frame();
  EXPECT_TRUE(body->activeSelf());
}

TEST_F(CameraFixture, DroneFliesOnRealTimeOnTheLeashAndIsRecalledFarAway) {
  GameObject* controls = scene.CreateGameObject("Controles");
  auto* c = controls->AddComponent<MobileController>();
  c->droneController = scene.CreateGameObject("droneController", controls);
  auto* stick =
      scene.CreateGameObject("droneJoystick", c->droneController)->AddComponent<Joystick>();
  view->droneMode = true;
  Time::timeScale = 0.0f;
  stick->SetValue({0.0f, 1.0f});  // full forward: 2 m per real second

  view->transform()->SetPosition({0.0f, 0.0f, -13.0f});  // facing +z, towards the target
  Frame(0.0f, 0.5f);
  EXPECT_NEAR(CameraPosition().z, -12.0f, 1e-4f);
  // Going out past 14 m is refused, coming back from 20 m is allowed.
  view->transform()->SetPosition({0.0f, 0.0f, 13.9f});
  Frame(0.0f, 0.1f);
  EXPECT_NEAR(CameraPosition().z, 13.9f, 1e-4f);
  stick->SetValue({0.0f, -1.0f});
  view->transform()->SetPosition({0.0f, 0.0f, 20.0f});
  Frame(0.0f, 0.5f);
  EXPECT_NEAR(CameraPosition().z, 19.0f, 1e-4f);

  // A wall ahead blocks that axis only; the sideways half of the move still happens.
  view->transform()->SetPosition({0.0f, 0.0f, -5.0f});
  Wall({0.0f, 0.0f, -4.5f}, {20.0f, 20.0f, 0.2f});
  stick->SetValue({0.6f, 0.8f});
  Frame(0.0f, 0.5f);
  EXPECT_NEAR(CameraPosition().z, -5.0f, 1e-4f);
  EXPECT_NEAR(CameraPosition().x, 0.6f, 1e-4f);

  // Beyond 55 m the drone view ends.
  int recalls = 0;
  view->toggleDrone = [&] { ++recalls; };
  view->transform()->SetPosition({0.0f, 0.0f, 70.0f});
  stick->SetValue({0.0f, -1.0f});
  Frame(0.0f, 0.1f);
  EXPECT_EQ(recalls, 1);
  view->toggleDrone = nullptr;
  Frame(0.0f, 0.1f);
  EXPECT_FALSE(view->droneMode);
}

}  // namespace
}  // namespace rs
