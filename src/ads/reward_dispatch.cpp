/*
 * Carries a reward kind to its effect: ApplyReward starts RewardRoutine on the current manager,
 * which waits, then looks the kind up in that manager's own table.
 */
#include "ads/reward_dispatch.h"

#include "ads/monetization_manager.h"
#include "core/log.h"

namespace rs {

const RewardRow* FindRewardRow(const RewardTable& table, std::string_view rewardType) {
  // With duplicate kinds the first row wins.
  for (const RewardRow& row : table)
    if (row.kind == rewardType) return &row;
  return nullptr;
}

AdsRecord& AdsRecord::Get() {
  static AdsRecord record;
  return record;
}

void MonetizationManager::ApplyReward(const std::string& rewardType) {
  MonetizationManager* owner = instance;
  if (!owner) {
    Log::Error("no MonetizationManager in the scene: reward '" + rewardType + "' not granted");
    return;
  }
  owner->StartRoutine(owner->RewardRoutine(rewardType));
}

// The kind is taken by value because the routine outlives the caller's string across the wait.
Routine MonetizationManager::RewardRoutine(std::string rewardType) {
  co_await WaitSeconds(kRewardDelay);
  // An unknown kind, "load" among them, is ignored without a message.
  const RewardRow* row = FindRewardRow(rewards, rewardType);
  if (!row || !row->effect) co_return;
  row->effect();
  AdsRecord::Get().rewarded.push_back(rewardType);
}

}  // namespace rs
