#pragma once
// Turning a watched ad into its reward.
//
// A feature that gives the player something for watching an ad passes a reward kind (a short
// text) to the ad manager; when the ad has been watched the same text comes back here. Each
// kind the scene serves is one row of its reward table: the kind, compared exactly (case and
// whole string), and what to do. Any other text grants nothing, the preload kind "load"
// included. The rows live together in one table per build (world/prefabs/ads/reward_table.cpp),
// because each row calls the feature that owns it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// The kind that only fetches an interstitial for later and never grants anything.
inline constexpr std::string_view kPreloadReward = "load";
// s of scaled game time between closing an ad and its reward.
inline constexpr float kRewardDelay = 0.2f;

struct RewardRow {
  std::string kind;
  std::function<void()> effect;
};
using RewardTable = std::vector<RewardRow>;

// The row whose kind equals rewardType exactly, or null.
const RewardRow* FindRewardRow(const RewardTable& table, std::string_view rewardType);

// What the ads did this run, in order, for the dump and for tests.
struct AdsRecord {
  std::vector<std::string> shown;     // kinds whose ad went on screen
  std::vector<std::string> rewarded;  // kinds whose row was performed
  std::vector<std::string> dropped;   // kinds of show calls dropped during a fetch
  static AdsRecord& Get();
  void Clear() { *this = AdsRecord{}; }
};

}  // namespace rs
