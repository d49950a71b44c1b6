#pragma once
// The reward kinds the game grants after an ad, one row each.

#include "ads/reward_dispatch.h"

namespace rs {

RewardTable GameRewardTable();

}  // namespace rs
