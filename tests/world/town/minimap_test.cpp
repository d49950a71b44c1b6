#include "platform/minimap.h"

#include <gtest/gtest.h>

#include "platform/minimap/map_raster.h"
#include "platform/scene.h"

namespace rs {
namespace {

// An east-west street from x = 0 to 200 with a side street north at x = 100, nodes every 20 m.
class MinimapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::SetActive(&scene);
    auto graph = std::make_shared<RoadGraph>();
    int prev = -1;
    for (int i = 0; i <= 10; ++i) {
      int n = graph->AddNode(Vec3(20.0f * i, 0.0f, 0.0f));
      if (prev >= 0) graph->AddEdge(prev, n);
      prev = n;
    }
    prev = 5;  // the node at x = 100
    for (int i = 1; i <= 5; ++i) {
      int n = graph->AddNode(Vec3(100.0f, 0.0f, 20.0f * i));
      graph->AddEdge(prev, n);
      prev = n;
    }
    map.worldMin = Vec2(-20.0f, -40.0f);
    map.worldMax = Vec2(220.0f, 140.0f);
    map.roads = {{{0, 0}, {200, 0}, 8.0f}, {{100, 0}, {100, 100}, 8.0f}};
    map.patches = {{{10, 10}, {90, 90}, MinimapMap::Area::Block}};
    player = scene.CreateGameObject("Player");
    player->transform()->SetPosition(Vec3(10.0f, 0.0f, 2.0f));
    minimap = scene.CreateGameObject("Minimap")->AddComponent<Minimap>();
    minimap->size = 128;
    minimap->SetMap(map, graph);
  }
  void TearDown() override { Scene::SetActive(nullptr); }

  // Pixels of the picture that carry the route's colour.
  int RoutePixels() const {
    const UiTexture& t = minimap->texture();
    int n = 0;
    for (size_t i = 0; i + 3 < t.rgba.size(); i += 4)
      if (t.rgba[i] == 255 && t.rgba[i + 1] == 196 && t.rgba[i + 2] == 0) ++n;
    return n;
  }

  Scene scene{"Test"};
  MinimapMap map;
  GameObject* player = nullptr;
  Minimap* minimap = nullptr;
};

TEST_F(MinimapTest, RouteFollowsThePlayerAndIsSearchedAgainAfterAMove) {
  minimap->SetDestination(Vec3(100.0f, 0.0f, 90.0f));
  minimap->StartRoute();
  minimap->Refresh();
  ASSERT_TRUE(minimap->route().found);
  EXPECT_EQ(minimap->routeSearches(), 1);
  // 90 m east along the street, then 90 m north up the side street.
  EXPECT_NEAR(minimap->route().length, 180.0f, 1e-3f);
  EXPECT_GT(RoutePixels(), 50);
  // The destination is off this 128 m window: its blip sits on the edge, towards it (north
  // east, so the top or right border).
  {
    const UiTexture& t = minimap->texture();
    int nearEdge = 0;
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x) {
        const uint8_t* p = &t.rgba[(size_t(y) * t.width + x) * 4];
        if (p[0] == 230 && p[1] == 40 && p[2] == 40) {
          EXPECT_TRUE(y < 14 || x >= t.width - 14) << x << ", " << y;
          ++nearEdge;
        }
      }
    EXPECT_GT(nearEdge, 10);
  }

  // A move shorter than repathDistance keeps the route.
  player->transform()->SetPosition(Vec3(12.0f, 0.0f, 2.0f));
  minimap->Refresh();
  EXPECT_EQ(minimap->routeSearches(), 1);

  // Riding on past the junction and up the side street: searched again from there.
  player->transform()->SetPosition(Vec3(101.0f, 0.0f, 40.0f));
  minimap->Refresh();
  EXPECT_EQ(minimap->routeSearches(), 2);
  EXPECT_NEAR(minimap->route().length, 50.0f, 1e-3f);
  EXPECT_NEAR(minimap->route().points.front().z, 40.0f, 1e-3f);
}

TEST_F(MinimapTest, MovingMarkerIsFollowedAndStopHidesTheRoute) {
  GameObject* marker = scene.CreateGameObject("Marker");
  marker->transform()->SetPosition(Vec3(180.0f, 0.0f, 0.0f));
  minimap->SetDestination(marker->transform());
  minimap->StartRoute();
  minimap->Refresh();
  EXPECT_NEAR(minimap->route().length, 170.0f, 1e-3f);

  marker->transform()->SetPosition(Vec3(100.0f, 0.0f, 60.0f));
  minimap->Refresh();
  EXPECT_EQ(minimap->routeSearches(), 2);
  EXPECT_NEAR(minimap->route().length, 150.0f, 1e-3f);

  minimap->StopRoute();
  minimap->Refresh();
  EXPECT_FALSE(minimap->routeShown());
  EXPECT_FALSE(minimap->route().found);
  EXPECT_EQ(RoutePixels(), 0);
  // Stopped, it does not search however far the player goes.
  player->transform()->SetPosition(Vec3(190.0f, 0.0f, 0.0f));
  minimap->Refresh();
  EXPECT_EQ(minimap->routeSearches(), 2);

  // A marker destroyed while followed leaves the last place it was seen.
  scene.DestroyImmediate(marker);
  EXPECT_EQ(minimap->destination(), Vec3(100.0f, 0.0f, 60.0f));
}

// The picture is redrawn (its version bumped) only when what it shows would change.
TEST_F(MinimapTest, RedrawsOnlyWhenWhatItShowsChanges) {
  minimap->SetDestination(Vec3(100.0f, 0.0f, 90.0f));
  minimap->StartRoute();
  minimap->Refresh();
  struct Case {
    const char* what;
    float x;    // the player's position east, m (the map's pixels are 1 m, edges at .5)
    float yaw;  // degrees
    bool redrawn;
  };
  const Case cases[] = {
      {"standing still", 10.0f, 0.0f, false},
      {"a fraction of a pixel east", 10.3f, 0.0f, false},
      {"over a pixel's edge", 10.6f, 0.0f, true},
      {"turned by one degree", 10.6f, 1.0f, false},
      {"turned by five degrees", 10.6f, 5.0f, true},
      {"back where it was drawn", 10.6f, 5.0f, false},
  };
  for (const Case& c : cases) {
    const uint64_t before = minimap->texture().version;
    player->transform()->SetPosition(Vec3(c.x, 0.0f, 2.0f));
    player->transform()->SetEulerAngles(Vec3(0.0f, c.yaw, 0.0f));
    minimap->Refresh();
    EXPECT_EQ(minimap->texture().version != before, c.redrawn) << c.what;
  }
  EXPECT_EQ(minimap->routeSearches(), 1) << "no move was far enough to search again";
}

TEST_F(MinimapTest, NoRouteWithoutRoadsOrPlayer) {
  player->SetName("Someone");
  minimap->targetName = "Nobody";
  minimap->SetDestination(Vec3(100.0f, 0.0f, 90.0f));
  minimap->StartRoute();
  minimap->Refresh();
  EXPECT_EQ(minimap->routeSearches(), 0);
  EXPECT_EQ(minimap->texture().width, 128);

  Minimap* bare = scene.CreateGameObject("Bare")->AddComponent<Minimap>();
  bare->target = player->transform();
  bare->SetDestination(Vec3(100.0f, 0.0f, 90.0f));
  bare->StartRoute();
  bare->Refresh();
  EXPECT_EQ(bare->routeSearches(), 1);
  EXPECT_FALSE(bare->route().found);
}

// A clone carries the settings, the map and the destination (its copy is the compiler's own),
// but neither the route being followed nor the picture: it searches and draws for itself.
TEST_F(MinimapTest, ACloneTakesTheSettingsAndDrawsItsOwnPicture) {
  minimap->targetName = "Rider";
  minimap->target = player->transform();
  minimap->metresPerPixel = 2.0f;
  minimap->repathDistance = 6.0f;
  minimap->destinationMoved = 3.0f;
  minimap->SetDestination(Vec3(100.0f, 0.0f, 90.0f));
  minimap->StartRoute();
  minimap->Refresh();
  ASSERT_TRUE(minimap->route().found);

  const Minimap& c = *scene.Instantiate(minimap->gameObject())->GetComponent<Minimap>();
  EXPECT_EQ(c.targetName, "Rider");
  EXPECT_EQ(c.target.get(), player->transform());
  EXPECT_EQ(c.size, 128);
  EXPECT_EQ(c.metresPerPixel, 2.0f);
  EXPECT_EQ(c.repathDistance, 6.0f);
  EXPECT_EQ(c.destinationMoved, 3.0f);
  EXPECT_EQ(c.roads(), minimap->roads());
  EXPECT_EQ(c.destination(), minimap->destination());
  EXPECT_FALSE(c.routeShown());
  EXPECT_FALSE(c.route().found);
  EXPECT_EQ(c.routeSearches(), 0);
  EXPECT_EQ(c.texture().version, 0u);
  EXPECT_TRUE(c.texture().rgba.empty());
}

TEST(MapRaster, InksRoadsOverPatchesAndOutsideBeyondTheMap) {
  MinimapMap map;
  map.worldMin = Vec2(0.0f);
  map.worldMax = Vec2(100.0f);
  map.patches = {{{0, 0}, {50, 100}, MinimapMap::Area::Park}};
  map.roads = {{{0, 50}, {100, 50}, 10.0f}};
  MapRaster raster(map, 1.0f);
  struct Case {
    Vec2 at;
    MapInk ink;
  };
  const Case cases[] = {{{25, 20}, MapInk::Park},    {{75, 20}, MapInk::Ground},
                        {{25, 52}, MapInk::Road},    {{75, 46}, MapInk::Road},
                        {{75, 44}, MapInk::Ground},  {{-1, 50}, MapInk::Outside},
                        {{50, 101}, MapInk::Outside}};
  for (const Case& c : cases)
    EXPECT_EQ(raster.At(c.at.x, c.at.y), c.ink) << c.at.x << ", " << c.at.y;
}

}  // namespace
}  // namespace rs
