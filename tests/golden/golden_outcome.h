#pragma once
// A golden ride's outcome: what the game's state dump says at the ride's end, cut down to what
// a player would call the result (the save with its money, where everyone stands, the state hash),
// and kept beside the rides as one JSON file each. A ride whose outcome differs from the kept one
// fails with every difference listed; RS_GOLDEN_RECORD=1 (scripts/golden --record) keeps the
// new outcome instead and says what changed.

#include <string>
#include <vector>

#include "platform/dump.h"

namespace rs::golden {

// The outcome of the game as it stands now, from its state dump.
Json TakeOutcome();

// Each difference between a kept and a new outcome as "path: kept K, now N". Positions agree
// within 5 cm, other fractional figures within a thousandth; everything else exactly, the
// state hash only between outcomes taken on the same processor family.
std::vector<std::string> Differences(const Json& kept, const Json& now);

// Checks (or, when recording, keeps) the outcome of ride `name`; the empty string when it
// agrees, else the report to fail with.
std::string CheckOutcome(const std::string& name);

}  // namespace rs::golden
