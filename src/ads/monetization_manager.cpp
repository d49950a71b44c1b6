#include "ads/monetization_manager.h"

#include "core/log.h"
#include "platform/engine_state.h"
#include "platform/time.h"

namespace rs {

namespace {
[[maybe_unused]] const bool kInstanceReset =
    EngineState::OnSceneLoad([] { MonetizationManager::instance = nullptr; });
}  // namespace

namespace {

// Runs work on the main thread at the start of the next frame.
void OnMainThread(std::function<void()> work) {
  AdMainThreadQueue::Get().Post(std::move(work));
}

// Closing an interstitial, or earning a rewarded ad's reward, grants the kind on whichever
// manager is `instance` by then, like any other ApplyReward call.
void GrantLater(const std::string& rewardType) {
  OnMainThread([rewardType] { MonetizationManager::ApplyReward(rewardType); });
}

}  // namespace

void MonetizationManager::Start() {
  instance = this;
  std::weak_ptr<int> alive = alive_;
  MobileAds::Initialize([this, alive] {
    OnMainThread([this, alive] {
      if (alive.expired()) return;
      StartRoutine(RequestBannerAd());
    });
  });
}

void MonetizationManager::OnDestroy() {
  alive_.reset();
  DestroyBannerAd();
  if (instance == this) instance = nullptr;
}

void MonetizationManager::SetLoading(bool shown) {
  LoadingAd->SetActive(shown);
}

Routine MonetizationManager::RequestBannerAd() {
  if (_bannerView) DestroyBannerAd();
  _bannerView = std::make_shared<BannerView>(ConfiguredAdSettings().bannerAdUnitId, AdSize::Banner,
                                             AdPosition::Top);
  bannerLoaded = false;
  std::weak_ptr<int> alive = alive_;
  std::weak_ptr<BannerView> banner = _bannerView;
  _bannerView->OnBannerAdLoaded = [this, alive, banner] {
    OnMainThread([this, alive, banner] {
      // An event of a banner already replaced is not this banner's.
      if (alive.expired() || banner.lock() != _bannerView) return;
      bannerLoaded = true;
    });
  };
  _bannerView->LoadAd(AdRequest{});
  // A banner that never loads leaves this routine waiting: no retry, no time-out.
  co_await WaitUntil([this] { return bannerLoaded; });
}

void MonetizationManager::DestroyBannerAd() {
  if (_bannerView) _bannerView->Destroy();
  _bannerView.reset();
  bannerLoaded = false;
}

void MonetizationManager::ShowInterstitialAd(const std::string& rewardType) {
  if (_interstitialAd && _interstitialAd->CanShowAd()) {
    hasRequest = false;
    SetLoading(false);
    // The closed handler goes on before the ad is shown, so a close cannot slip past it.
    _interstitialAd->OnAdFullScreenContentClosed = [rewardType] { GrantLater(rewardType); };
    _interstitialAd->Show();
    AdsRecord::Get().shown.push_back(rewardType);
    return;
  }
  if (!hasRequest) {
    hasRequest = true;
    SetLoading(true);
    StartRoutine(RequestInterstitialAd(rewardType));
    return;
  }
  // A fetch is already under way: this call, and its reward, are dropped.
  AdsRecord::Get().dropped.push_back(rewardType);
}

Routine MonetizationManager::RequestInterstitialAd(std::string rewardType) {
  SetLoading(true);
  auto loaded = std::make_shared<bool>(false);
  std::weak_ptr<int> alive = alive_;
  InterstitialAd::Load(
      ConfiguredAdSettings().interstitialAdUnitId, AdRequest{},
      [this, alive, loaded](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
        // A load error is not reported: the wait below ends by its time-out.
        if (!ad || error) return;
        OnMainThread([this, alive, loaded, ad] {
          if (alive.expired()) return;
          _interstitialAd = ad;  // the previous handle is simply replaced
          *loaded = true;
        });
      });
  float timer = 0.0f;
  while (!*loaded && timer < kAdLoadTimeout) {
    timer += Time::deltaTime;  // scaled: the time-out stands still at time scale 0
    co_await NextFrame();
  }
  SetLoading(false);
  if (!*loaded) {
    hasRequest = false;
    Log::Warning("Tempo limite atingido: Interstitial Ad não carregou.");
    co_return;
  }
  if (rewardType != kPreloadReward) ShowInterstitialAd(rewardType);
  // A preload keeps the ad, and hasRequest, until the next show call.
}

void MonetizationManager::ShowRewardedAd(const std::string& rewardType) {
  if (_rewardedAd && _rewardedAd->CanShowAd()) {
    hasRequest = false;
    SetLoading(false);
    _rewardedAd->Show([rewardType](AdReward) { GrantLater(rewardType); });
    AdsRecord::Get().shown.push_back(rewardType);
    return;
  }
  if (!hasRequest) {
    SetLoading(true);
    hasRequest = true;
    StartRoutine(RequestRewardedAd(rewardType));
    return;
  }
  AdsRecord::Get().dropped.push_back(rewardType);
}

Routine MonetizationManager::RequestRewardedAd(std::string rewardType) {
  // The old ad is destroyed; its handle is replaced only when a new ad loads.
  if (_rewardedAd) _rewardedAd->Destroy();
  auto finished = std::make_shared<bool>(false);
  std::weak_ptr<int> alive = alive_;
  RewardedAd::Load(
      ConfiguredAdSettings().rewardedAdUnitId, AdRequest{},
      [this, alive, finished](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
        if (!ad || error) return;
        OnMainThread([this, alive, finished, ad] {
          if (alive.expired()) return;
          _rewardedAd = ad;
          *finished = true;
        });
      });
  float timer = 0.0f;
  while (!*finished && timer < kAdLoadTimeout) {
    timer += Time::deltaTime;
    co_await NextFrame();
  }
  if (!*finished) {
    hasRequest = false;
    // The overlay goes too: left up, it would cover the game until some later ad is shown.
    SetLoading(false);
    Log::Warning("Tempo limite atingido: anúncio não carregou em 15 segundos.");
    co_return;
  }
  if (rewardType != kPreloadReward) ShowRewardedAd(rewardType);
}

}  // namespace rs
