#pragma once
// The reward kinds the game grants after an ad, one row each.

#include "ads/reward_dispatch.h"

namespace rs {

// The play scene's rewards and the menu scene's.
RewardTable GameRewardTable();
RewardTable MenuRewardTable();

}  // namespace rs
