// The town's traffic as a player sees it: forty cars about the town until one crossing holds
// several at once, pictured from a corner of it; the traffic cars fill a good part of the
// picture. RS_SHOTS_DIR=DIR keeps the picture.

#include <gtest/gtest.h>

#include <vector>

#include "controls/bike_camera.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/traffic.h"
#include "support/offscreen_shot.h"

namespace rs {
namespace traffic_look {

class TrafficLook : public testing_support::PicturedSessionTest {
 protected:
  TrafficLook() : PicturedSessionTest(960, 540) {}
  bool StartSeated() const override { return false; }
  int TrafficCars() const override { return 40; }
};

TEST_F(TrafficLook, ABusyCrossingShowsItsCars) {
  Scene& scene = *Scene::Active();
  TrafficController* traffic = scene.FindObjectOfType<TrafficController>();
  ASSERT_NE(traffic, nullptr);
  const RoadGraph& graph = traffic->network->graph();
  // Until a crossing has three cars or more within 16 m of its middle.
  int busiest = -1;
  auto busy = [&] {
    for (int node = 0; node < graph.nodeCount(); ++node) {
      if (!traffic->network->crossing(node)) continue;
      const Vec3 at = graph.node(node);
      int near = 0;
      for (TrafficCar* car : scene.ComponentsOfType<TrafficCar>())
        near += glm::distance(car->transform()->position(), at) < 16.0f ? 1 : 0;
      if (near >= 3) {
        busiest = node;
        return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(RunUntil(busy, 120.0f));
  const Vec3 at = graph.node(busiest);
  BikeCamera::instance->SetEnabled(false);
  Transform* eye = BikeCamera::instance->transform();
  const Vec3 from = at + Vec3(-11.0f, 6.0f, -14.0f);
  eye->SetPositionAndRotation(from, LookRotation(at - from, kUp));
  const RgbImage img = shot_.Take("busy_crossing");
  ASSERT_FALSE(img.empty());
  // Hiding the traffic changes over 1 % of the picture: its cars are there to be seen.
  std::vector<GameObject*> cars;
  for (TrafficCar* car : scene.ComponentsOfType<TrafficCar>()) cars.push_back(car->gameObject());
  for (GameObject* c : cars) c->SetActive(false);
  const RgbImage empty = shot_.Take("busy_crossing_empty");
  for (GameObject* c : cars) c->SetActive(true);
  int changed = 0;
  for (size_t i = 0; i + 2 < img.rgb.size() && i + 2 < empty.rgb.size(); i += 3)
    changed += std::abs(img.rgb[i] - empty.rgb[i]) + std::abs(img.rgb[i + 1] - empty.rgb[i + 1]) +
                   std::abs(img.rgb[i + 2] - empty.rgb[i + 2]) >
               30;
  EXPECT_GT(changed, img.width * img.height / 100);
}

}  // namespace traffic_look
}  // namespace rs
