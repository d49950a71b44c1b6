#include "world/town/town.h"

#include <gtest/gtest.h>

#include <queue>

namespace rs {
namespace {

// A raised pavement (not one of its cuts) under the point: a road node there is a fault.
bool OnPavement(const TownLayout& town, Vec3 p) {
  for (const TownBlock& b : town.blocks)
    if (b.raised())
      for (const TownRect& r : b.SlabRects())
        if (r.Contains(Vec2(p.x, p.z))) return true;
  return false;
}

TEST(TownLayout, SameSeedSameTownAndTheStreetsNeverChange) {
  TownLayout a = BuildTownLayout(7), b = BuildTownLayout(7), c = BuildTownLayout(8);
  ASSERT_EQ(a.buildings.size(), b.buildings.size());
  for (size_t i = 0; i < a.buildings.size(); ++i) {
    EXPECT_EQ(a.buildings[i].center, b.buildings[i].center) << i;
    EXPECT_EQ(a.buildings[i].size, b.buildings[i].size) << i;
    EXPECT_EQ(a.buildings[i].colour, b.buildings[i].colour) << i;
  }
  // Another seed moves the buildings but not the streets, so routes and spots stay put.
  bool differs = a.buildings.size() != c.buildings.size();
  for (size_t i = 0; !differs && i < a.buildings.size(); ++i)
    differs = a.buildings[i].size != c.buildings[i].size;
  EXPECT_TRUE(differs);
  ASSERT_EQ(a.graph->nodeCount(), c.graph->nodeCount());
  for (int i = 0; i < a.graph->nodeCount(); ++i) EXPECT_EQ(a.graph->node(i), c.graph->node(i));
}

TEST(TownLayout, SizeSpotsAndSlotCounts) {
  const TownLayout& town = Town();
  Vec2 span = town.worldMax - town.worldMin;
  EXPECT_GE(span.x, 1500.0f);
  EXPECT_GE(span.y, 550.0f);
  // The garage spot stands on the hill's flat top, at the spot's own height.
  EXPECT_FLOAT_EQ(town.GroundHeight(town::kGarageSpot.x, town::kGarageSpot.z), town::kGarageSpot.y);
  EXPECT_FLOAT_EQ(town.GroundHeight(town::kWorkshopSpot.x, town::kWorkshopSpot.z), 0.0f);
  EXPECT_EQ(town.bikeSpawns.size(), size_t(town::kBikeSpawnSlots));
  EXPECT_EQ(town.carSpawns.size(), size_t(town::kCarSpawnSlots));
  ASSERT_GE(town.deliveries.size(), 12u);
  // Spread through town: they reach from the hill to the east end and north to south.
  Vec3 lo(1e9f), hi(-1e9f);
  for (Vec3 d : town.deliveries) lo = glm::min(lo, d), hi = glm::max(hi, d);
  EXPECT_GE(hi.x - lo.x, 1200.0f);
  EXPECT_GE(hi.z - lo.z, 450.0f);
  for (size_t i = 0; i < town.deliveries.size(); ++i)
    for (size_t j = i + 1; j < town.deliveries.size(); ++j)
      EXPECT_GT(glm::distance(town.deliveries[i], town.deliveries[j]), 50.0f) << i << " " << j;
}

TEST(TownLayout, RoadGraphIsOneNetworkOnTheRoads) {
  const TownLayout& town = Town();
  const RoadGraph& g = *town.graph;
  ASSERT_GT(g.nodeCount(), 100);
  std::vector<char> seen(g.nodeCount(), 0);
  std::queue<int> open;
  open.push(0);
  seen[0] = 1;
  int reached = 1;
  while (!open.empty()) {
    int i = open.front();
    open.pop();
    for (int e : g.edgesAt(i))
      if (int j = g.Other(e, i); !seen[j]) seen[j] = 1, ++reached, open.push(j);
  }
  EXPECT_EQ(reached, g.nodeCount()) << "some streets are cut off from the rest";
  for (int i = 0; i < g.nodeCount(); ++i) {
    Vec3 p = g.node(i);
    EXPECT_FALSE(OnPavement(town, p)) << "node " << i << " at " << p.x << ", " << p.z;
    EXPECT_FALSE(town.InsideBuilding(p + Vec3(0, 0.5f, 0))) << "node " << i;
    EXPECT_NEAR(p.y, town.GroundHeight(p.x, p.z), 1e-4f);
  }
  for (const RoadGraph::Edge& e : g.edges()) EXPECT_LE(e.length, 31.0f);
}

// Every special spot can be ridden to from the first bike's slot along the roads.
TEST(TownLayout, SpotsAreReachableByRoadFromBikeSlotOne) {
  const TownLayout& town = Town();
  const RoadGraph& g = *town.graph;
  RoadGraph::Place start = g.NearestPlace(town.bikeSpawns[1].position);
  ASSERT_GE(start.edge, 0);
  EXPECT_LT(start.distance, 8.0f) << "bike slot 1 is not on a road";
  struct Goal {
    const char* name;
    Vec3 at;
    float within;  // m from the road's end to the spot itself
  };
  std::vector<Goal> goals{{"garage", town::kGarageSpot, 0.5f},
                          // The drive ends at the workshop's open front; the stand is inside.
                          {"workshop", town::kWorkshopSpot, 18.0f}};
  for (Vec3 d : town.deliveries) goals.push_back({"delivery", d, 5.0f});  // in a lane
  for (const Goal& goal : goals) {
    RoadGraph::Place end = g.NearestPlace(goal.at);
    EXPECT_LT(end.distance, goal.within) << goal.name << " at " << goal.at.x << ", " << goal.at.z;
    RoadRoute route = FindRoute(g, start, end);
    EXPECT_TRUE(route.found) << goal.name;
    EXPECT_GE(
        route.length,
        glm::distance(Vec2(start.point.x, start.point.z), Vec2(end.point.x, end.point.z)) - 0.01f);
  }
}

TEST(TownLayout, SpawnSlotsStandOnRoadsClearOfBuildings) {
  const TownLayout& town = Town();
  std::vector<SpawnSlot> slots = town.bikeSpawns;
  slots.insert(slots.end(), town.carSpawns.begin(), town.carSpawns.end());
  slots.push_back(town.trailerSpawn);
  for (size_t i = 0; i < slots.size(); ++i) {
    Vec3 p = slots[i].position;
    EXPECT_FALSE(town.InsideBuilding(p)) << i;
    EXPECT_FALSE(OnPavement(town, p)) << i;
    EXPECT_LT(town.graph->NearestPlace(p).distance, 7.5f) << i;
    for (size_t j = i + 1; j < slots.size(); ++j)
      EXPECT_GT(glm::distance(p, slots[j].position), 2.5f) << i << " " << j;
  }
}

TEST(TownLayout, GateSlidesClearOfItsGapAlongTheFence) {
  const TownLayout& town = Town();
  const GatePlacement& gate = town.gate;
  Quat q = AngleAxis(gate.parentYaw, kUp);
  Vec3 closed = gate.parentPosition + q * gate.closedLocal;
  Vec3 open = gate.parentPosition + q * Vec3(gate.closedLocal.x, 0.0f, town::kGateOpenLocalZ);
  // Closed, the leaf fills the gap: its middle is in no wall; open, it has moved a whole leaf.
  EXPECT_FALSE(town.InsideBuilding(closed + Vec3(0, 1, 0)));
  EXPECT_FALSE(town.InsideBuilding(open + Vec3(0, 1, 0)));
  EXPECT_GE(glm::distance(closed, open), gate.size.z - 0.01f);
  // The way through is a street-side gap in the yard's fence.
  EXPECT_LT(town.graph->NearestPlace(closed).distance, 6.0f);
}

}  // namespace
}  // namespace rs
