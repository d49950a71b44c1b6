#pragma once
// The town of the "Game" scene: where things are.
//
// The town is laid out by our code from a fixed seed, so it is the same on every run whatever
// the game's --seed. Town() gives the layout the scene is built from; everything a subsystem
// needs to place itself (spawn slots, the garage and workshop spots, the delivery
// destinations, the gate, the props, the road graph) is read from it.
//
// Town frame: +y up; the town spans about 1.6 km along x and 600 m along z, its ground at
// y = 0 but for the hill in the west (the in-game garage on its top) and the skate bowl.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/minimap/road_graph.h"

namespace rs {

// A place to put a vehicle: position and Euler angles in degrees (pitch, yaw, roll).
struct SpawnSlot {
  Vec3 position{0.0f};
  Vec3 euler{0.0f};
};

namespace town {

// The in-game garage: the garage button shows within 1.5 m of this spot.
inline const Vec3 kGarageSpot{-683.548f, 17.777f, -67.207f};
// The workshop spot and bike stand, inside the workshop building, and the stand's yaw.
inline const Vec3 kWorkshopSpot{94.046f, 0.308f, 126.68f};
inline constexpr float kWorkshopStandYaw = 16.94f;  // degrees about +y
// The gate slides in its parent's space from its start (closed) to local (x, 0, -41.1).
inline constexpr float kGateOpenLocalZ = -41.1f;

// How many spawn slots the town offers. Bike slot 0 is never used (the first bike of a visit
// takes slot 1), so up to kBikeSpawnSlots - 1 bike templates fit; cars start at slot 0.
inline constexpr int kBikeSpawnSlots = 12;
inline constexpr int kCarSpawnSlots = 8;

}  // namespace town

// A street piece between two centre-line points, for drawing and for the minimap.
struct RoadPiece {
  Vec3 a{0.0f}, b{0.0f};
  float width = 10.0f;  // m, kerb to kerb
};

// An axis-aligned rectangle of the ground, world (x, z).
struct TownRect {
  Vec2 min{0.0f}, max{0.0f};
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  bool Overlaps(const TownRect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
};

// A town block: the raised pavement between streets, and what stands on it.
struct TownBlock {
  enum class Kind : uint8_t { Buildings, Park, SkateYard, Workshop, Plaza };
  TownRect rect;  // the kerb line
  Kind kind = Kind::Buildings;
  // Holes in the pavement down to the road's level: the corners a roundabout's ring takes,
  // the workshop's floor and forecourt.
  std::vector<TownRect> cuts;
  bool raised() const { return kind != Kind::SkateYard; }
  // The pavement as rectangles: the block less its cuts (a raised block only).
  std::vector<TownRect> SlabRects() const;
};
inline constexpr float kKerbHeight = 0.15f;  // m, pavements and park above the road

// A box standing on the ground or on a block: buildings, walls, fences.
struct TownBox {
  Vec3 center{0.0f};  // world, the middle of the box
  Vec3 size{1.0f};    // m
  float yaw = 0.0f;   // degrees about +y
  int colour = 0;     // index into the building palette
  int block = -1;     // the block it stands on, -1 for none
};

struct Roundabout {
  Vec2 center{0.0f};
  float islandRadius = 8.0f;  // m, the raised green middle
  float outerRadius = 18.0f;  // m, the outer kerb of the ring road
};

// The gate on rails: its parent's pose and the gate's start (closed) local position.
struct GatePlacement {
  Vec3 parentPosition{0.0f};
  float parentYaw = 0.0f;        // degrees
  Vec3 closedLocal{0.0f};        // the open position is (closedLocal.x, 0, kGateOpenLocalZ)
  Vec3 size{0.2f, 2.0f, 10.0f};  // m, the gate leaf in the parent's axes
};

struct TownLayout {
  uint64_t seed = 0;
  Vec2 worldMin{0.0f}, worldMax{0.0f};  // (x, z) of the ground's edges

  std::vector<RoadPiece> roads;
  std::vector<Roundabout> roundabouts;
  std::vector<TownBlock> blocks;
  std::vector<TownBox> buildings;  // solid boxes of every kind (walls and fences included)
  // The wall round the ground's edge, on the ground's last metres: nothing rolls off the town.
  std::vector<TownBox> edgeWalls;
  std::vector<Vec3> streetLights;  // foot of each pole
  std::vector<Vec3> trees;         // foot of each trunk
  struct Ramp {
    Vec3 position{0.0f};          // middle of the ramp's foot print, on the ground
    float yaw = 0.0f;             // degrees; the ramp rises along its forward
    Vec3 size{4.0f, 1.2f, 6.0f};  // width, height, length
  };
  std::vector<Ramp> ramps;
  Vec3 bowlCenter{0.0f};  // the skate bowl's lowest point
  // The road graph that routes and traffic run on: centre-line nodes every few tens of
  // metres, two-way edges.
  std::shared_ptr<RoadGraph> graph;

  std::vector<SpawnSlot> bikeSpawns;  // kBikeSpawnSlots, slot 0 unused
  std::vector<SpawnSlot> carSpawns;   // kCarSpawnSlots
  SpawnSlot trailerSpawn;
  std::vector<Vec3> deliveries;  // delivery destinations, on the road surface
  GatePlacement gate;
  Vec3 loudspeaker{0.0f};          // where the loudspeaker stands, on the ground
  Vec3 ball{0.0f};                 // the ball's centre at rest
  std::vector<Vec3> looseObjects;  // small objects that get knocked about (cones, crates)

  // Ground height at (x, z): 0 but on the hill and in the skate bowl.
  float GroundHeight(float x, float z) const;
  // True when (x, z) lies inside a building's foot print (walls and fences included).
  bool InsideBuilding(Vec3 p) const;
};

// The seed of the game's town.
inline constexpr uint64_t kTownSeed = 0x526f6461536f6c74ull;

// Lays the town out from a seed (streets are fixed; buildings, colours and heights vary).
TownLayout BuildTownLayout(uint64_t seed = kTownSeed);
// The game's town, laid out once.
const TownLayout& Town();

}  // namespace rs
