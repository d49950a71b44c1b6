// The workshop as the player sees it, drawn in a small hidden window: the panel beside the
// bike on its stand, and every part variant of every catalogue bike telling apart from the
// others on screen. With RS_SHOTS_DIR=DIR the pictures are kept for eyes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "catalogue/bike_catalogue.h"
#include "controls/bike_camera.h"
#include "customisation/workshop_session.h"
#include "platform/ui_draw.h"
#include "support/offscreen_shot.h"
#include "world/prefabs/workshop/workshop_camera.h"

namespace rs {
namespace {

class WorkshopPictures
    : public testing_game::WorkshopSessionBase<testing_support::PicturedSessionTest> {
 protected:
  WorkshopPictures() : WorkshopSessionBase(kW, kH) {}
  static constexpr int kW = 960, kH = 540;
  void Configure(Options& o) override {
    WorkshopSessionBase::Configure(o);
    o.width = kW;  // the interface is laid out for the pictures' size
    o.height = kH;
  }

  // Pixels whose colour differs by more than a little between two pictures of one size,
  // within the left `share` of the width (the panel takes the right).
  static int Changed(const RgbImage& a, const RgbImage& b, float share) {
    int changed = 0;
    const int w = int(float(a.width) * share);
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = size_t(y * a.width + x) * 3;
        int d = 0;
        for (int k = 0; k < 3; ++k) d += std::abs(int(a.rgb[i + k]) - int(b.rgb[i + k]));
        if (d > 24) ++changed;
      }
    return changed;
  }
};

TEST_F(WorkshopPictures, TheBikeOnTheStandShowsBesideThePanelRepaintedAndWithAnotherPart) {
  // Riding up: the marker on the floor ahead, and the button once on it.
  MotoController* coming = RideIn(0, 6.0f);
  ASSERT_NE(coming, nullptr);
  Run(1.0f);
  TakeWithInterface("workshop-marker");
  MotoController* bike = Board(1, 0.5f);
  ASSERT_NE(bike, nullptr);
  Scene::Active()->Destroy(coming->gameObject());
  Run(1.0f);
  TakeWithInterface("workshop-enter");
  Tap("enterWorkshopButton");
  Pick(0.58f, 0.85f, 0.85f);  // a blue tank
  Tap("paint1");
  Pick(0.12f, 0.9f, 0.95f);  // an orange frame
  Run(1.0f);                 // the camera settles
  const RgbImage painted = TakeWithInterface("workshop-painted");
  ASSERT_GT(painted.width, 0);
  // The workshop with its panel stays inside the play scene's budget.
  const RenderStats& drawn = RenderStats::last();
  EXPECT_LE(drawn.drawCalls, 150);
  EXPECT_LE(drawn.triangles, 300000u);
  EXPECT_EQ(drawn.glErrors, 0);
  RecordProperty("drawCalls", drawn.drawCalls);
  RecordProperty("triangles", int(drawn.triangles));
  Tap("group0");
  Tap("part2");
  Tap("group1");
  Tap("part1");
  Run(0.2f);
  const RgbImage variant = TakeWithInterface("workshop-variant");
  ASSERT_GT(variant.width, 0);
  EXPECT_GT(Changed(painted, variant, 0.6f), 100) << "the new seat and exhaust do not show";
}

TEST_F(WorkshopPictures, SignsOnTheWayFromTheSpawnStandInTheOpenFacingTheRider) {
  struct Approach {
    const char* name;
    Vec3 at;    // where the rider stops, on the road
    float yaw;  // heading, degrees
  };
  const Approach approaches[] = {{"workshop-sign-avenue", {85.0f, 0.0f, -3.0f}, 90.0f},
                                 {"workshop-sign-drive", {122.5f, 0.0f, 112.0f}, 0.0f}};
  int signs = 0;
  for (GameObject* o : Scene::Active()->objects()) {
    if (o->name() != "workshopSign") continue;
    ++signs;
    EXPECT_FALSE(Town().InsideBuilding(o->transform()->position() + Vec3(0.0f, 1.0f, 0.0f)));
  }
  EXPECT_EQ(signs, 2);
  MotoController* previous = nullptr;
  for (const Approach& a : approaches) {
    GameObject* bike = SpawnBike(*Scene::Active(), 0, {a.at, {0.0f, a.yaw, 0.0f}});
    ASSERT_NE(bike, nullptr);
    auto* moto = bike->GetComponent<MotoController>();
    ThirdPersonController::instance->SeatOnBike(*moto);
    if (previous) Scene::Active()->Destroy(previous->gameObject());
    previous = moto;
    BikeCamera::instance->smoothedDirection = bike->transform()->forward();
    BikeCamera::instance->smoothTouchRotation = BikeCamera::instance->currentTouchRotation =
        Vec2(0.0f);
    Run(1.0f);
    TakeWithInterface(a.name);
  }
}

// Seen from one side or the other (the player can turn the view round the bike).
TEST_F(WorkshopPictures, EveryVariantOfEveryBikeLooksDifferentOnTheStand) {
  auto* view = Scene::Active()->FindObjectOfType<WorkshopCamera>();
  ASSERT_NE(view, nullptr);
  std::map<std::string, int> changed;  // "bike group variant": the most pixels either side
  MotoController* previous = nullptr;
  for (float turn : {180.0f, 0.0f}) {
    view->turn = turn;
    for (int index = 0; index < int(GameBikeCatalogue().size()); ++index) {
      MotoController* bike = Board(index, 0.5f);
      ASSERT_NE(bike, nullptr);
      if (previous) Scene::Active()->Destroy(previous->gameObject());
      previous = bike;
      Run(0.3f);
      Tap("enterWorkshopButton");
      Run(1.0f);
      const auto& groups = Customs(bike).modifications;
      EXPECT_GE(groups.size(), 2u) << GameBikeCatalogue()[size_t(index)].name;
      for (int g = 0; g < int(groups.size()); ++g) {
        Tap("group" + std::to_string(g));
        Tap("part0");
        Step();
        const RgbImage first = shot_.Take();
        const int count = int(groups[size_t(g)].parts.size());
        EXPECT_GE(count, 2);
        for (int v = 1; v < count; ++v) {
          Tap("part" + std::to_string(v));
          Step();
          const std::string name = GameBikeCatalogue()[size_t(index)].name + " " +
                                   groups[size_t(g)].PartName + " " + std::to_string(v);
          int& most = changed[name];
          most = std::max(most, Changed(first, shot_.Take(), 0.6f));
        }
      }
      Tap("exitWorkshopButton");
      Step();
    }
  }
  for (const auto& [name, pixels] : changed)
    EXPECT_GT(pixels, 300) << name << " looks like variant 0";
}

}  // namespace
}  // namespace rs
