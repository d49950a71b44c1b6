// The chase camera in the town as a player meets it: a pinch zooms the picture, scenery never
// gets between the camera and the bike, and reversing does not turn the view round.
// Pictures come from a small hidden window drawn by Mesa; RS_SHOTS_DIR=DIR keeps them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "bike/moto_controller.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "platform/automation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/rendering/components.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"
#include "platform/scene.h"
#include "support/game_session_test.h"
#include "support/offscreen_shot.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {
namespace {

constexpr int kShotWidth = 256, kShotHeight = 144;

class CameraScenario : public testing_support::PicturedSessionTest {
 protected:
  CameraScenario() : PicturedSessionTest(kShotWidth, kShotHeight) {}

  // The bike whose record the touch controls drive.
  MotoController& Bike() {
    MotoController* m = BikeOwning(*Scene::Active(), MobileController::instance->bikeInputs);
    if (!m) throw std::runtime_error("no ridden bike");
    return *m;
  }
  BikeCamera& View() { return *BikeCamera::instance; }
  Vec3 CameraAt() { return View().transform()->position(); }
  void Press(const std::string& name, bool down = true) {
    ASSERT_EQ(Automation().press(name, down), "") << name;
  }
  void StartEngine() {
    ASSERT_EQ(Automation().tap("engineButton"), "");
    ASSERT_TRUE(RunUntil([&] { return Bike().statusEngine; }, 3.0f));
  }

  // The frame as the player would see it now.
  RgbImage Shot(const std::string& keepAs = "") { return shot_.Take(keepAs); }

  // The rows the ridden bike covers in the picture: the picture with the bike against the
  // same picture without it.
  int BikeRows(const std::string& keepAs) {
    const RgbImage with = Shot(keepAs);
    auto renderers = Bike().gameObject()->GetComponentsInChildren<MeshRenderer>();
    for (MeshRenderer* r : renderers) r->SetEnabled(false);
    const RgbImage without = Shot();
    for (MeshRenderer* r : renderers) r->SetEnabled(true);
    if (with.empty() || without.empty()) return 0;
    int top = with.height, bottom = -1;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        const uint8_t* a = with.at(x, y);
        const uint8_t* b = without.at(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    return bottom < top ? 0 : bottom - top + 1;
  }

  // Two fingers in the middle of the screen closing from `from` to `to` pixels apart.
  void Pinch(float from, float to) {
    const float cx = 640.0f, cy = 400.0f;
    const int steps = 10;
    for (int i = 0; i <= steps; ++i) {
      const float half = 0.5f * (from + (to - from) * float(i) / steps);
      const char* phase = i == 0 ? "began" : "moved";
      ASSERT_EQ(Automation().touch(1, phase, cx - half, cy), "");
      ASSERT_EQ(Automation().touch(2, phase, cx + half, cy), "");
      Step();
    }
    ASSERT_EQ(Automation().touch(1, "ended", cx - 0.5f * to, cy), "");
    ASSERT_EQ(Automation().touch(2, "ended", cx + 0.5f * to, cy), "");
    Step();
  }
};

TEST_F(CameraScenario, APinchZoomsThePictureOfTheBike) {
  Run(1.0f);
  ASSERT_FLOAT_EQ(View().distance, 5.0f);
  const int near = BikeRows("pinch-before");
  ASSERT_GT(near, 10) << "the bike is in the picture";
  Pinch(440.0f, 160.0f);  // 280 px closer: 2.8 m further out
  EXPECT_NEAR(View().distance, 7.8f, 0.05f);
  Run(1.0f);  // the drag's share of the pinch settles
  const int far = BikeRows("pinch-after");
  EXPECT_LT(float(far), 0.75f * float(near)) << near << " rows, then " << far;
  EXPECT_GT(far, 5) << "still in view";
  // Spread again, far past the near limit: the camera stops at 3 m and the bike grows.
  Pinch(100.0f, 900.0f);
  EXPECT_FLOAT_EQ(View().distance, 3.0f);
  Run(1.0f);
  EXPECT_GT(float(BikeRows("pinch-near")), 1.25f * float(near));
  // Any other zoom control goes through the same limits.
  View().Zoom(-1.0f);
  EXPECT_FLOAT_EQ(View().distance, 3.0f);
  View().Zoom(10.0f);
  EXPECT_FLOAT_EQ(View().distance, 9.0f);
}

// A wall along the bike's left; the rider steers into it and scrapes along, the view swung
// first to one side and then the other, so the camera's goal lies beyond the wall half the
// time. The camera stays on the bike's side of the wall and out of it all along.
TEST_F(CameraScenario, ScrapingAlongAWallTheCameraStaysOutOfIt) {
  constexpr float kWallZ = -3.9f, kHalfThickness = 0.1f, kWallStart = 0.0f, kWallEnd = 260.0f;
  GameObject* wall = Scene::Active()->CreateGameObject("ScrapeWall");
  wall->transform()->SetPosition(Vec3(0.5f * (kWallStart + kWallEnd), 1.5f, kWallZ));
  const Vec3 size(kWallEnd - kWallStart, 3.0f, 2.0f * kHalfThickness);
  wall->AddComponent<BoxCollider>()->SetSize(size);
  wall->AddComponent<MeshRenderer>(
      std::make_shared<const Mesh>(Mesh::Box(size)),
      std::make_shared<Material>("Wall", Vec4(0.75f, 0.3f, 0.2f, 1.0f)));
  const float face = kWallZ - kHalfThickness;
  StartEngine();
  Press("forward");
  ASSERT_EQ(Automation().joystick(-0.35f, 0.0f), "");  // left, into the wall
  float scraped = 0.0f;
  float closest = INFINITY;
  const int frames = int(9.0f / testing_game::kFrame);
  for (int i = 0; i < frames; ++i) {
    // Straight behind, then swung towards the wall, then away from it.
    const int phase = 3 * i / frames;
    View().smoothTouchRotation.y = phase == 0 ? 0.0f : (phase == 1 ? 45.0f : -45.0f);
    if (i % (frames / 3) == frames / 3 - 1) Shot("camera-scrape-" + std::to_string(phase));
    Step();
    const Vec3 bike = Bike().transform()->position();
    if (bike.x > kWallEnd - 5.0f) break;
    if (face - bike.z < 0.6f) scraped += testing_game::kFrame;
    const Vec3 cam = CameraAt();
    if (std::getenv("RS_CAMERA_TRACE"))
      std::printf("i %d bike %.2f %.2f %.2f cam %.2f %.2f %.2f\n", i, bike.x, bike.y, bike.z, cam.x,
                  cam.y, cam.z);
    if (cam.x < kWallStart || cam.x > kWallEnd) continue;  // past the wall's ends
    closest = std::min(closest, face - cam.z);
    ASSERT_LT(cam.z, face) << "the camera went into the wall at frame " << i;
  }
  EXPECT_GT(scraped, 1.0f) << "the bike scraped along the wall";
  EXPECT_GT(closest, 0.0f) << "the clearance keeps it off the face";
  Press("forward", false);
}

TEST_F(CameraScenario, ReversingKeepsTheCameraBehindTheBike) {
  StartEngine();
  auto behind = [&] {
    const Vec3 d = CameraAt() - Bike().transform()->position();
    return glm::dot(d, Bike().transform()->forward());
  };
  Press("forward");
  Run(2.0f);
  Press("forward", false);
  Press("backward");  // brakes, then backs off
  ASSERT_TRUE(RunUntil([&] { return Bike().isReversing && Bike().magnitude > 2.0f; }, 6.0f));
  float worst = -INFINITY;
  for (int i = 0; i < 120; ++i) {
    Step();
    worst = std::max(worst, behind());
  }
  EXPECT_LT(worst, -3.0f) << "the camera swung round in front of the reversing bike";
  Press("backward", false);
  Press("forward");
  Run(2.0f);
  EXPECT_LT(behind(), -4.0f) << "riding on, it is behind the bike";
  Press("forward", false);
}

}  // namespace
}  // namespace rs
