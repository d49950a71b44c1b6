// The catalogue's bikes on their stands in the town, close up as a player walks round them:
// each wears its own factory livery (not a white box), a paint recolours the panels, and a
// bike costs few draw calls. RS_SHOTS_DIR=DIR keeps the pictures.

#include <gtest/gtest.h>

#include <vector>

#include "bike/moto_controller.h"
#include "catalogue/bike_catalogue.h"
#include "controls/bike_camera.h"
#include "customisation/moto_customs_ref.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "support/offscreen_shot.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/town/town.h"

namespace rs {
namespace {

class BikeLook : public testing_support::PicturedSessionTest {
 protected:
  BikeLook() : PicturedSessionTest(640, 400) {}
  bool StartSeated() const override { return false; }

  // Every catalogue bike standing in the town: those the town parks, and the others on the
  // far slots of the lane.
  std::vector<MotoController*> StandingBikes() {
    const auto found = [] {
      std::vector<MotoController*> bikes(GameBikeCatalogue().size(), nullptr);
      for (MotoController* m : Scene::Active()->FindObjectsOfType<MotoController>())
        if (m->catalogueIndex >= 0 && m->catalogueIndex < int(bikes.size()))
          bikes[size_t(m->catalogueIndex)] = m;
      return bikes;
    };
    const std::vector<MotoController*> parked = found();
    size_t slot = Town().bikeSpawns.size();
    for (size_t i = 0; i < parked.size(); ++i)
      if (!parked[i]) SpawnBike(*Scene::Active(), int(i), Town().bikeSpawns.at(--slot));
    Run(0.5f);
    return found();
  }
  // The play camera held still, at a point of the bike's own frame, looking at its middle.
  static void LookAt(const MotoController* bike, Vec3 from) {
    BikeCamera::instance->SetEnabled(false);
    const Transform* t = bike->transform();
    const Vec3 eye = t->position() + t->rotation() * from;
    const Vec3 at = t->position() + t->rotation() * Vec3(0.0f, 0.15f, 0.0f);
    BikeCamera::instance->transform()->SetPositionAndRotation(eye, LookRotation(at - eye, kUp));
  }
  // The bike's pixels in the picture (those that change when it is hidden), and the draw
  // calls and triangles it adds.
  struct Seen {
    std::vector<const uint8_t*> pixels;
    int drawCalls = 0;
    long triangles = 0;
  };
  Seen Picture(MotoController* bike, const std::string& keepAs) {
    Seen s;
    with_ = shot_.Take(keepAs);
    const RenderStats shown = RenderStats::last();
    auto renderers = bike->gameObject()->GetComponentsInChildren<MeshRenderer>();
    for (MeshRenderer* r : renderers) r->SetEnabled(false);
    const RgbImage without = shot_.Take();
    const RenderStats hidden = RenderStats::last();
    for (MeshRenderer* r : renderers) r->SetEnabled(true);
    s.drawCalls = shown.drawCalls - hidden.drawCalls;
    s.triangles = long(shown.triangles) - long(hidden.triangles);
    for (int y = 0; y < with_.height; ++y)
      for (int x = 0; x < with_.width; ++x) {
        const uint8_t *a = with_.at(x, y), *b = without.at(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30)
          s.pixels.push_back(a);
      }
    return s;
  }
  static int Count(const Seen& s, bool (*test)(const uint8_t*)) {
    int n = 0;
    for (const uint8_t* p : s.pixels) n += test(p);
    return n;
  }
  static bool White(const uint8_t* p) {
    return std::min({p[0], p[1], p[2]}) > 215 && std::max({p[0], p[1], p[2]}) < 235 + 20;
  }
  // Red even in the shade of the street: red well over green and blue.
  static bool Red(const uint8_t* p) { return p[0] > 40 && 2 * p[0] > 3 * std::max(p[1], p[2]); }

  RgbImage with_;
};

TEST_F(BikeLook, EveryBikeWearsItsOwnLiveryAndAPaintRecoloursItsPanels) {
  const std::vector<MotoController*> bikes = StandingBikes();
  for (size_t i = 0; i < bikes.size(); ++i) {
    MotoController* bike = bikes[i];
    ASSERT_NE(bike, nullptr) << GameBikeCatalogue()[i].name;
    const std::string name = "bike-" + std::to_string(i);
    LookAt(bike, Vec3(3.0f, 0.5f, 0.0f));  // from its right side
    const Seen side = Picture(bike, name + "-side");
    ASSERT_GT(int(side.pixels.size()), with_.width * with_.height / 20) << name;
    EXPECT_LT(Count(side, White), int(side.pixels.size()) / 4) << name << " looks white";
    RecordProperty(name + "-drawCalls", side.drawCalls);
    RecordProperty(name + "-triangles", int(side.triangles));
    EXPECT_LE(side.drawCalls, 48) << name;  // about 40, shadows included
    EXPECT_LE(side.triangles, 20000) << name;
    LookAt(bike, Vec3(1.8f, 0.9f, 2.4f));  // three-quarter front
    Picture(bike, name + "-front");
  }
  // The blue naked bike painted red: its tank, tail and covers turn red.
  MotoController* naked = bikes[1];
  LookAt(naked, Vec3(3.0f, 0.5f, 0.0f));
  const int before = Count(Picture(naked, ""), Red);
  naked->GetComponent<MotoCustonsRef>()->ApplyColor(Vec4(1.0f, 0.0f, 0.0f, 1.0f), 0);
  const Seen after = Picture(naked, "bike-1-painted-red");
  const int red = Count(after, Red);
  EXPECT_GT(red, 2 * before) << before;
  EXPECT_GT(red, int(after.pixels.size()) / 40) << after.pixels.size();
}

}  // namespace
}  // namespace rs
