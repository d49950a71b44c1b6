#pragma once
// MonetizationManager: the scene's advertisements.
//
// A banner at the top of the screen, requested once the ad service has started; and, for the
// features that give the player something for watching an ad, an interstitial (or a rewarded
// ad) shown at once when one is ready, or fetched behind the LoadingAd overlay for up to 15 s
// of play. Closing the interstitial (or earning the rewarded ad's reward) hands the caller's
// reward kind to ApplyReward, which grants it 0.2 s later (ads/reward_dispatch.h).
//
// The ad service raises its callbacks off the main thread. Every callback here only posts to
// AdMainThreadQueue; the posted work runs at the start of the next frame, on the main thread,
// and touches this manager only if it still exists. Load callbacks set the handle and a flag
// that the waiting routine polls once per frame.
//
// Each scene builds its own manager; the one that started last is `instance`.

#include <memory>
#include <string>

#include "ads/reward_dispatch.h"
#include "platform/ads.h"
#include "platform/scene.h"

namespace rs {

// s of scaled game time an on-demand fetch waits for its ad.
inline constexpr float kAdLoadTimeout = 15.0f;

class MonetizationManager : public Component {
 public:
  static inline MonetizationManager* instance = nullptr;

  MonetizationManager() = default;
  MonetizationManager(const MonetizationManager&) = delete;  // one per scene, never cloned

  // Scene data.
  Ref<GameObject> LoadingAd;  // the overlay shown while an ad is fetched on demand
  RewardTable rewards;        // the kinds this scene grants

  // Run-time state.
  std::shared_ptr<BannerView> _bannerView;
  std::shared_ptr<RewardedAd> _rewardedAd;
  std::shared_ptr<InterstitialAd> _interstitialAd;
  // An on-demand fetch is under way, or a fetched ad waits to be shown. While it is set,
  // show calls that find no ready ad are dropped. One flag serves both formats.
  bool hasRequest = false;
  bool bannerLoaded = false;  // the banner's ad-loaded event has arrived

  void Start() override;
  void OnDestroy() override;

  Routine RequestBannerAd();
  void DestroyBannerAd();
  void ShowInterstitialAd(const std::string& rewardType);
  void ShowRewardedAd(const std::string& rewardType);
  Routine RequestInterstitialAd(std::string rewardType);
  Routine RequestRewardedAd(std::string rewardType);
  // Grants rewardType 0.2 s of scaled time from now, on `instance` (whichever object it is
  // called through). Nothing happens when no manager exists.
  static void ApplyReward(const std::string& rewardType);

 private:
  Routine RewardRoutine(std::string rewardType);
  void SetLoading(bool shown);
  // Tells posted work whether this manager still exists.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace rs
