// The camera button and the field of view, on a camera with no physics around it.
#include <gtest/gtest.h>

#include "controls/bike_camera.h"
#include "platform/rendering/components.h"
#include "platform/time.h"

namespace rs {
namespace {

TEST(BikeCameraView, CameraButtonCyclesTheViewsWhileEnabled) {
  Scene scene("View");
  Scene::SetActive(&scene);
  auto* view = scene.CreateGameObject("Main Camera")->AddComponent<BikeCamera>();
  struct Case {
    int mode, next;
  } cases[] = {{1, 2}, {2, 1}, {0, 1}, {5, 2}};
  for (const Case& k : cases) {
    view->cameraMode = k.mode;
    view->CameraSwitch();
    EXPECT_EQ(view->cameraMode, k.next) << k.mode;
  }
  view->SetEnabled(false);
  view->CameraSwitch();
  EXPECT_EQ(view->cameraMode, 2);  // a disabled camera ignores its button
  Scene::SetActive(nullptr);
}

TEST(BikeCameraView, FieldOfViewEasesTowardsTheViewsGoalAndNeedsATarget) {
  Scene scene("View");
  Scene::SetActive(&scene);
  GameObject* obj = scene.CreateGameObject("Main Camera");
  auto* camera = obj->AddComponent<Camera>();
  auto* view = obj->AddComponent<BikeCamera>();
  view->Start();
  EXPECT_EQ(view->currentCamera.get(), camera);
  EXPECT_TRUE(camera->depthTexture);
  EXPECT_EQ(BikeCamera::instance, view);
  view->target = scene.CreateGameObject("target")->transform();
  view->cameraMode = 0;  // places nothing; its goal is 55, or 80 in a car
  camera->fieldOfView = 60.0f;
  Time::deltaTime = 0.1f;
  view->LateUpdate();  // rate 3 for 0.1 s: 30 % of the way
  EXPECT_NEAR(camera->fieldOfView, 58.5f, 1e-4f);
  view->adjustDistance = 2.0f;
  view->LateUpdate();
  EXPECT_NEAR(camera->fieldOfView, 58.5f + (80.0f - 58.5f) * 0.3f, 1e-4f);
  Time::deltaTime = 0.0f;  // frozen time (the drone view): no easing
  view->LateUpdate();
  EXPECT_NEAR(camera->fieldOfView, 64.95f, 1e-4f);
  Time::deltaTime = 0.1f;
  view->target = nullptr;  // no target: nothing at all
  view->LateUpdate();
  EXPECT_NEAR(camera->fieldOfView, 64.95f, 1e-4f);
  Time::Reset();
  Scene::SetActive(nullptr);
}

}  // namespace
}  // namespace rs
