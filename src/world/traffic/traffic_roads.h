#pragma once
// The town's roads as the traffic drives them, built once.

#include <memory>

#include "platform/traffic/lanes.h"

namespace rs {

struct TownLayout;

// The lanes of a town's streets and roundabouts.
TrafficRoads TownTrafficRoads(const TownLayout& town);
// The game's town's lanes, made on first use and shared by every visit.
std::shared_ptr<const LaneNetwork> TownLanes();

}  // namespace rs
