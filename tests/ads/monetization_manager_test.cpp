#include "ads/monetization_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/log.h"
#include "platform/ads.h"
#include "platform/ads/local_ad_screen.h"
#include "platform/frame.h"
#include "platform/store.h"
#include "platform/time.h"

namespace rs {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
const char* const kInterstitialTimeout = "Tempo limite atingido: Interstitial Ad não carregou.";
const char* const kRewardedTimeout = "Tempo limite atingido: anúncio não carregou em 15 segundos.";

// A scene with an ad manager, its overlay and a reward table whose "Bonus" row pays 500
// into "Money", on a frame loop that starts each frame as the game does: the network moves,
// then the callbacks it handed to the main thread run.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Log::Clear();
    Log::SetEcho(false);
    store = KeyValueStore::InMemory();
    KeyValueStore::SetCurrent(store.get());
    AdMainThreadQueue::Get().Clear();
    AdsRecord::Get().Clear();
    Network(1.0f, 1.0f, 3.0f);
    loop = std::make_unique<FrameLoop>();
    loop->hooks.events.push_back([] { AdsBeginFrame(Time::unscaledDeltaTime); });
    scene = std::make_unique<Scene>("Game");
    Scene::SetActive(scene.get());
    loading = scene->CreateGameObject("LoadingAd");
    loading->SetActive(false);
    manager = scene->CreateGameObject("MonetizationManager")->AddComponent<MonetizationManager>();
    manager->LoadingAd = loading;
    manager->rewards = {
        {"Bonus",
         [] { KeyValueStore::Get().SetInt("Money", KeyValueStore::Get().GetInt("Money") + 500); }},
    };
    Frame();  // Start: the manager takes `instance` and starts the ad service...
    Frame();  // ...which reports back at the next frame: the banner is requested
  }
  void TearDown() override {
    Scene::SetActive(nullptr);
    scene.reset();
    loop.reset();
    KeyValueStore::SetCurrent(nullptr);
    Log::SetEcho(true);
  }
  static void Network(float fill, float delay, float length) {
    AdSettings s;
    s.bannerAdUnitId = "test/banner";
    s.interstitialAdUnitId = "test/interstitial";
    s.rewardedAdUnitId = "test/rewarded";
    s.fillRate = fill;
    s.loadDelay = delay;
    s.adLength = length;
    LocalAdNetwork::Get().Reset(s);
  }
  void Frame() { loop->Frame(kFrame); }
  void Play(double seconds) {
    for (int i = 0; i < int(seconds / kFrame + 0.5); ++i) Frame();
  }
  // Runs frames until the ad on screen can be closed, then closes it as its button does.
  void WatchAndClose() {
    for (int i = 0; i < 60 * 60 && !LocalAdNetwork::Get().closable(); ++i) Frame();
    ASSERT_TRUE(LocalAdNetwork::Get().Close());
  }
  int Money() const { return store->GetInt("Money"); }
  static bool Logged(const std::string& text) {
    const auto& lines = Log::Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
      return l.level == LogLevel::Warning && l.text == text;
    });
  }
  const AdsRecord& record() const { return AdsRecord::Get(); }

  std::unique_ptr<KeyValueStore> store;
  std::unique_ptr<FrameLoop> loop;
  std::unique_ptr<Scene> scene;
  GameObject* loading = nullptr;
  MonetizationManager* manager = nullptr;
};

TEST_F(AdsTest, PreloadGrantsNothingAndTheNextRequestShowsTheAdAtOnce) {
  EXPECT_EQ(MonetizationManager::instance, manager);
  manager->ShowInterstitialAd("load");
  EXPECT_TRUE(loading->activeSelf());
  Play(1.1);  // loaded after the 1 s delay
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_FALSE(LocalAdNetwork::Get().adOnScreen());  // a preload shows nothing
  EXPECT_TRUE(manager->hasRequest);                  // and keeps the request until shown
  ASSERT_TRUE(manager->_interstitialAd && manager->_interstitialAd->CanShowAd());

  const int loadsBefore = LocalAdNetwork::Get().loadRequests();
  manager->ShowInterstitialAd("Bonus");
  EXPECT_TRUE(LocalAdNetwork::Get().adOnScreen());  // within the call, no fetch
  EXPECT_EQ(LocalAdNetwork::Get().loadRequests(), loadsBefore);
  EXPECT_FALSE(manager->hasRequest);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(record().shown, (std::vector<std::string>{"Bonus"}));
}

TEST_F(AdsTest, RewardArrivesAFifthOfASecondAfterTheAdCloses) {
  manager->ShowInterstitialAd("load");
  Play(1.1);
  manager->ShowInterstitialAd("Bonus");
  WatchAndClose();
  // The close is raised at the start of the next frame; the reward 0.2 s of play later.
  Play(0.18);
  EXPECT_EQ(Money(), 0);
  EXPECT_TRUE(record().rewarded.empty());
  Play(0.05);
  EXPECT_EQ(Money(), 500);
  EXPECT_EQ(record().rewarded, (std::vector<std::string>{"Bonus"}));
  Play(2.0);
  EXPECT_EQ(Money(), 500);  // once
}

TEST_F(AdsTest, ReadyPreloadShownForLoadGrantsNothingWhenClosed) {
  manager->ShowInterstitialAd("load");
  Play(1.1);
  manager->ShowInterstitialAd("load");  // a betting win while the ad is ready
  EXPECT_TRUE(LocalAdNetwork::Get().adOnScreen());
  WatchAndClose();
  Play(1.0);
  EXPECT_TRUE(record().rewarded.empty());
  EXPECT_EQ(Money(), 0);
}

TEST_F(AdsTest, WithNoAdReadyTheOverlayShowsAndASecondTapIsDropped) {
  const int loads = LocalAdNetwork::Get().loadRequests();  // the banner's so far
  manager->ShowInterstitialAd("Bonus");
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_TRUE(manager->hasRequest);
  EXPECT_EQ(LocalAdNetwork::Get().loadRequests(), loads + 1);
  Frame();
  manager->ShowInterstitialAd("UnlockBike");  // the second tap, during the fetch
  EXPECT_EQ(LocalAdNetwork::Get().loadRequests(), loads + 1);
  EXPECT_EQ(record().dropped, (std::vector<std::string>{"UnlockBike"}));

  Play(1.1);
  EXPECT_TRUE(LocalAdNetwork::Get().adOnScreen());
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(record().shown, (std::vector<std::string>{"Bonus"}));  // once, the first tap's
  WatchAndClose();
  Play(0.5);
  EXPECT_EQ(record().rewarded, (std::vector<std::string>{"Bonus"}));
  EXPECT_EQ(Money(), 500);
}

TEST_F(AdsTest, FetchWaitsFifteenSecondsOfPlay) {
  struct Case {
    const char* name;
    bool rewarded;
    float delay;  // s until the ad loads
    bool shown;
    const char* warning;
  } cases[] = {
      {"interstitial at 14.9 s", false, 14.9f, true, nullptr},
      {"interstitial at 15.1 s", false, 15.1f, false, kInterstitialTimeout},
      {"rewarded at 14.9 s", true, 14.9f, true, nullptr},
      {"rewarded at 15.1 s", true, 15.1f, false, kRewardedTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::Clear();
    AdsRecord::Get().Clear();
    Network(1.0f, c.delay, 3.0f);
    manager->hasRequest = false;
    manager->_interstitialAd.reset();
    manager->_rewardedAd.reset();
    if (c.rewarded)
      manager->ShowRewardedAd("Bonus");
    else
      manager->ShowInterstitialAd("Bonus");
    Play(14.5);
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(LocalAdNetwork::Get().adOnScreen());
    Play(1.0);
    EXPECT_EQ(LocalAdNetwork::Get().adOnScreen(), c.shown);
    EXPECT_FALSE(loading->activeSelf());  // gone either way
    EXPECT_EQ(manager->hasRequest, false);
    for (const char* w : {kInterstitialTimeout, kRewardedTimeout})
      EXPECT_EQ(Logged(w), c.warning != nullptr && std::string(w) == c.warning) << w;
    if (c.shown) {
      WatchAndClose();
      Play(0.5);
    }
    EXPECT_EQ(record().rewarded.size(), c.shown ? 1u : 0u);
  }
}

TEST_F(AdsTest, TimeOutStandsStillAtTimeScaleZero) {
  Network(0.0f, 1.0f, 3.0f);  // never fills
  manager->ShowInterstitialAd("Bonus");
  Time::timeScale = 0.0f;
  Play(30.0);
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_FALSE(Logged(kInterstitialTimeout));
  Time::timeScale = 1.0f;
  Play(14.8);
  EXPECT_FALSE(Logged(kInterstitialTimeout));
  Play(0.4);
  EXPECT_TRUE(Logged(kInterstitialTimeout));
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_FALSE(manager->hasRequest);
  EXPECT_EQ(Money(), 0);
}

TEST_F(AdsTest, RewardWaitsWhileTimeScaleIsZero) {
  MonetizationManager::ApplyReward("Bonus");
  Time::timeScale = 0.0f;
  Play(5.0);
  EXPECT_EQ(Money(), 0);
  Time::timeScale = 1.0f;
  Play(0.25);
  EXPECT_EQ(Money(), 500);
}

TEST_F(AdsTest, KindsAreComparedExactly) {
  for (const char* kind : {"bonus", "BONUS", "Bonus ", " Bonus", "Bonu", "load", ""})
    MonetizationManager::ApplyReward(kind);
  Play(1.0);
  EXPECT_EQ(Money(), 0);
  EXPECT_TRUE(record().rewarded.empty());
}

TEST_F(AdsTest, TwoRewardsInARowAreEachGrantedOnce) {
  // Two pending at once...
  MonetizationManager::ApplyReward("Bonus");
  Frame();
  MonetizationManager::ApplyReward("Bonus");
  Play(1.0);
  EXPECT_EQ(Money(), 1000);
  // ...and two ads one after the other: the second fetches a new ad.
  for (int i = 0; i < 2; ++i) {
    manager->ShowInterstitialAd("Bonus");
    Play(1.1);
    WatchAndClose();
    Play(0.5);
  }
  EXPECT_EQ(Money(), 2000);
  EXPECT_EQ(record().rewarded.size(), 4u);
}

TEST_F(AdsTest, RewardRunsOnTheInstanceWhicheverManagerIsAsked) {
  // A second manager started later owns `instance`; rewards go through its table.
  auto* other = scene->CreateGameObject("Other")->AddComponent<MonetizationManager>();
  other->LoadingAd = loading;
  int otherGrants = 0;
  other->rewards = {{"Bonus", [&] { ++otherGrants; }}};
  Frame();
  ASSERT_EQ(MonetizationManager::instance, other);
  manager->ApplyReward("Bonus");
  Play(0.3);
  EXPECT_EQ(otherGrants, 1);
  EXPECT_EQ(Money(), 0);
  // With no manager at all the reward is lost, with an error in the log.
  scene->DestroyImmediate(other->gameObject());
  scene->DestroyImmediate(manager->gameObject());
  EXPECT_EQ(MonetizationManager::instance, nullptr);
  MonetizationManager::ApplyReward("Bonus");
  Play(0.3);
  EXPECT_EQ(Money(), 0);
}

TEST_F(AdsTest, CallbackFromTheNetworkThreadWaitsForTheNextFrame) {
  manager->ShowInterstitialAd("Bonus");
  Play(0.5);
  // Move the network past the load delay outside a frame: the load callback runs on the
  // network's thread and may only post.
  LocalAdNetwork::Get().Advance(1.0);
  EXPECT_GE(AdMainThreadQueue::Get().pending(), 1u);
  EXPECT_EQ(manager->_interstitialAd, nullptr);
  EXPECT_FALSE(LocalAdNetwork::Get().adOnScreen());
  EXPECT_TRUE(loading->activeSelf());
  Frame();  // drained at the start of the frame; the routine sees it the same frame
  EXPECT_NE(manager->_interstitialAd, nullptr);
  EXPECT_TRUE(LocalAdNetwork::Get().adOnScreen());
  EXPECT_FALSE(loading->activeSelf());
}

TEST_F(AdsTest, SceneEndingWithAnAnswerInFlightIsSafe) {
  manager->ShowInterstitialAd("Bonus");
  LocalAdNetwork::Get().Advance(1.5);  // the answer is posted...
  ASSERT_GE(AdMainThreadQueue::Get().pending(), 1u);
  Scene::SetActive(nullptr);
  scene.reset();  // ...and the manager is gone before it runs
  EXPECT_EQ(MonetizationManager::instance, nullptr);
  AdMainThreadQueue::Get().Drain();
  EXPECT_FALSE(LocalAdNetwork::Get().adOnScreen());
}

TEST_F(AdsTest, BannerLoadsOnceTheServiceHasStartedAndIsReplacedOnRequest) {
  EXPECT_TRUE(manager->_bannerView);  // requested when the service reported it had started
  EXPECT_FALSE(LocalAdNetwork::Get().bannerOnScreen());
  Play(1.1);
  EXPECT_TRUE(manager->bannerLoaded);
  EXPECT_TRUE(LocalAdNetwork::Get().bannerOnScreen());
  // A second request destroys the old banner first.
  std::weak_ptr<BannerView> old = manager->_bannerView;
  manager->StartRoutine(manager->RequestBannerAd());
  EXPECT_TRUE(old.expired());
  EXPECT_FALSE(LocalAdNetwork::Get().bannerOnScreen());
  Play(1.1);
  EXPECT_TRUE(LocalAdNetwork::Get().bannerOnScreen());
}

TEST_F(AdsTest, ScreenFollowsTheAdAndItsCloseButton) {
  GameObject* root = scene->CreateGameObject("AdScreen");
  GameObject* panel = root->AddChild("adPanel");
  GameObject* close = panel->AddChild("adCloseButton");
  GameObject* banner = root->AddChild("adBanner");
  auto* screen = root->AddComponent<LocalAdScreen>();
  screen->panel = panel;
  screen->closeButton = close;
  screen->banner = banner;
  Frame();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(banner->activeSelf());  // the banner's ad comes 1 s after the service started

  manager->ShowInterstitialAd("Bonus");
  Play(1.1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_FALSE(close->activeSelf());
  EXPECT_EQ(screen->countdownText, "3");  // a hair under 3 s left, rounded up
  EXPECT_FALSE(screen->PressClose());     // the button is not up
  Play(1.0);
  EXPECT_EQ(screen->countdownText, "2");
  Play(2.0);
  EXPECT_TRUE(close->activeSelf());
  EXPECT_EQ(screen->countdownText, "");
  EXPECT_TRUE(screen->PressClose());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(close->activeSelf());
  Play(0.3);
  EXPECT_EQ(Money(), 500);
}

}  // namespace
}  // namespace rs
