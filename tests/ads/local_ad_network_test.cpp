/*
 * Drives the local ad network by hand, without a scene, a window or real time: a test resets the
 * network with chosen settings, asks for an ad, and advances the clock in small steps to see when
 * the callbacks come. The network is one object shared by the whole process, so each test that
 * uses it starts with a Reset, and its ads and answers move on only through Advance. The later
 * tests cover the settings reader, the command line overrides and the queue that carries work to
 * the main thread, none of which need the network's clock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/ads.h"

namespace rs {
namespace {

// The unit ids are fixed so that tests can ask for a known unit, another format's unit or an
// unknown one. Delay and length are in seconds of Advance time; fill is the share of requests that
// get an ad, from 0 to 1.
AdSettings Settings(float fill, float delay, float length) {
  AdSettings s;
  s.bannerAdUnitId = "test/banner";
  s.interstitialAdUnitId = "test/interstitial";
  s.rewardedAdUnitId = "test/rewarded";
  s.fillRate = fill;
  s.loadDelay = delay;
  s.adLength = length;
  return s;
}

// Moves the network in 1/60 s frames.
void Play(double seconds) {
  // The added 0.5 rounds to the nearest whole frame, since a product such as 2.9 * 60 may land
  // just under 174 and would otherwise lose a frame. So 1.95 s is 117 frames and 0.1 s is 6.
  for (int i = 0; i < int(seconds * 60.0 + 0.5); ++i) LocalAdNetwork::Get().Advance(1.0 / 60.0);
}

// What a load callback reported. The flag tells "no answer yet" from an answer, and the thread id
// records where the callback ran.
struct LoadResult {
  std::shared_ptr<InterstitialAd> ad;
  std::optional<AdError> error;
  bool answered = false;
  std::thread::id thread;
};

std::shared_ptr<LoadResult> LoadInterstitial(const std::string& unit) {
  // Held by shared pointer because the callback keeps its own copy: the result stays valid even if
  // the answer comes after the caller has let go of it.
  auto r = std::make_shared<LoadResult>();
  InterstitialAd::Load(unit, AdRequest{},
                       [r](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
                         r->ad = std::move(ad);
                         r->error = std::move(error);
                         r->answered = true;
                         r->thread = std::this_thread::get_id();
                       });
  return r;
}

TEST(LocalAdNetwork, LoadsAnswerAfterTheDelayOffTheMainThread) {
  struct Case {
    const char* name;
    float fill;
    std::string unit;
    bool getsAd;
    const char* errorHas;
  } cases[] = {
      {"filled", 1.0f, "test/interstitial", true, ""},
      {"no fill", 0.0f, "test/interstitial", false, "no fill"},
      // A unit the settings do not name (or the rewarded one) is refused, not served.
      {"unknown unit", 1.0f, "test/other", false, "ads.json"},
      {"other format's unit", 1.0f, "test/rewarded", false, "not configured"},
      {"empty unit", 1.0f, "", false, "not configured"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalAdNetwork::Get().Reset(Settings(c.fill, 2.0f, 5.0f));
    auto r = LoadInterstitial(c.unit);
    // 117 frames reach 1.95 s, just short of the 2 s delay; the 6 frames after them reach 2.05 s,
    // so the answer must fall between the two checks.
    Play(1.95);
    EXPECT_FALSE(r->answered);
    Play(0.1);
    ASSERT_TRUE(r->answered);
    // The callback runs on another thread, yet its fields are read here without a lock. That works
    // only if Advance does not return before the callbacks it raised have finished.
    EXPECT_NE(r->thread, std::this_thread::get_id());
    EXPECT_EQ(r->ad != nullptr, c.getsAd);
    EXPECT_EQ(r->error.has_value(), !c.getsAd);
    if (r->error) {
      EXPECT_NE(r->error->message.find(c.errorHas), std::string::npos) << r->error->message;
    }
    if (r->ad) {
      EXPECT_TRUE(r->ad->CanShowAd());
    }
  }
}

TEST(LocalAdNetwork, ShownAdCountsDownThenClosesOnItsButton) {
  LocalAdNetwork& net = LocalAdNetwork::Get();
  net.Reset(Settings(1.0f, 0.5f, 3.0f));
  auto r = LoadInterstitial("test/interstitial");
  Play(0.5);
  ASSERT_TRUE(r->ad);
  bool closed = false;
  std::thread::id closedOn;
  r->ad->OnAdFullScreenContentClosed = [&] {
    closed = true;
    closedOn = std::this_thread::get_id();
  };
  r->ad->Show();
  EXPECT_TRUE(net.adOnScreen());
  EXPECT_FALSE(r->ad->CanShowAd());  // an ad is shown once
  EXPECT_FLOAT_EQ(net.countdown(), 3.0f);
  // 174 frames leave 0.1 s of the 3 s countdown, and the 6 frames below bring it to its end.
  Play(2.9);
  EXPECT_FALSE(net.closable());
  EXPECT_FALSE(net.Close());  // the button is not up yet
  Play(0.1);
  EXPECT_TRUE(net.closable());
  // The game may drop its handle while the ad plays; the close still reaches the handler.
  r->ad.reset();
  EXPECT_TRUE(net.Close());
  EXPECT_FALSE(net.adOnScreen());
  EXPECT_FALSE(closed);  // raised at the next advance, not inside the button press
  net.Advance(1.0 / 60.0);
  EXPECT_TRUE(closed);
  EXPECT_NE(closedOn, std::this_thread::get_id());
  EXPECT_FALSE(net.Close());  // nothing left to close
}

TEST(LocalAdNetwork, RewardedAdEarnsItsRewardWhenItHasPlayed) {
  LocalAdNetwork& net = LocalAdNetwork::Get();
  net.Reset(Settings(1.0f, 0.0f, 2.0f));
  std::shared_ptr<RewardedAd> ad;
  RewardedAd::Load("test/rewarded", AdRequest{},
                   [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
  // Even with a zero delay the test gives the network one advance before it looks for the ad.
  net.Advance(1.0 / 60.0);
  ASSERT_TRUE(ad && ad->CanShowAd());
  int earned = 0, closed = 0;
  ad->OnAdFullScreenContentClosed = [&] { ++closed; };
  ad->Show([&](AdReward) { ++earned; });
  EXPECT_EQ(net.formatOnScreen(), AdFormat::Rewarded);
  // 114 frames stop 0.1 s before the end of the 2 s ad; the next 12 pass it.
  Play(1.9);
  EXPECT_EQ(earned, 0);
  Play(0.2);
  EXPECT_EQ(earned, 1);  // watched to the end, before any close
  EXPECT_EQ(closed, 0);
  net.Close();
  // Gives the close event an advance to be raised in, and shows that closing does not pay the
  // reward a second time.
  Play(0.5);
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(closed, 1);

  // A destroyed ad cannot be shown.
  std::shared_ptr<RewardedAd> other;
  RewardedAd::Load("test/rewarded", AdRequest{},
                   [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { other = a; });
  net.Advance(1.0 / 60.0);
  ASSERT_TRUE(other);
  other->Destroy();
  EXPECT_FALSE(other->CanShowAd());
  other->Show([](AdReward) {});
  EXPECT_FALSE(net.adOnScreen());
}

TEST(LocalAdNetwork, AdShownWhileAnotherIsOnScreenWaitsItsTurn) {
  LocalAdNetwork& net = LocalAdNetwork::Get();
  net.Reset(Settings(1.0f, 0.0f, 1.0f));
  auto a = LoadInterstitial("test/interstitial");
  auto b = LoadInterstitial("test/interstitial");
  net.Advance(1.0 / 60.0);
  ASSERT_TRUE(a->ad && b->ad);
  int closedA = 0, closedB = 0;
  a->ad->OnAdFullScreenContentClosed = [&] { ++closedA; };
  b->ad->OnAdFullScreenContentClosed = [&] { ++closedB; };
  a->ad->Show();
  b->ad->Show();
  // The second Show is accepted but not counted yet: an ad counts as shown when it takes the
  // screen.
  EXPECT_EQ(net.adsShown(), 1);
  Play(1.0);
  ASSERT_TRUE(net.Close());
  EXPECT_TRUE(net.adOnScreen());  // the second one, from the start of its countdown
  EXPECT_FLOAT_EQ(net.countdown(), 1.0f);
  Play(1.0);
  ASSERT_TRUE(net.Close());
  // The second close is raised only at an advance, so without this one closedB would still be 0.
  net.Advance(1.0 / 60.0);
  EXPECT_EQ(closedA, 1);
  EXPECT_EQ(closedB, 1);
}

TEST(LocalAdNetwork, BannerShowsOnceLoadedUntilDestroyed) {
  LocalAdNetwork& net = LocalAdNetwork::Get();
  net.Reset(Settings(1.0f, 1.0f, 5.0f));
  bool loaded = false;
  {
    BannerView banner("test/banner", AdSize::Banner, AdPosition::Top);
    banner.OnBannerAdLoaded = [&] { loaded = true; };
    banner.LoadAd(AdRequest{});
    Play(0.9);
    EXPECT_FALSE(net.bannerOnScreen());
    Play(0.2);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(net.bannerOnScreen());
  }  // destroyed with its handle
  EXPECT_FALSE(net.bannerOnScreen());

  // A banner destroyed before its ad arrives raises nothing.
  loaded = false;
  BannerView early("test/banner", AdSize::Banner, AdPosition::Top);
  early.OnBannerAdLoaded = [&] { loaded = true; };
  early.LoadAd(AdRequest{});
  // Destroyed with the request still pending; the 2 s played next are twice the load delay, so a
  // late answer would have shown itself.
  early.Destroy();
  Play(2.0);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(net.bannerOnScreen());
}

TEST(LocalAdNetwork, FillDrawsRepeatForTheSameSeed) {
  auto pattern = [](uint64_t seed) {
    // The reset also restarts the draws from the seed, so the two runs with seed 7 can be
    // compared.
    LocalAdNetwork::Get().Reset(Settings(0.5f, 0.0f, 1.0f), seed);
    std::vector<std::shared_ptr<LoadResult>> loads;
    for (int i = 0; i < 32; ++i) loads.push_back(LoadInterstitial("test/interstitial"));
    LocalAdNetwork::Get().Advance(0.1);
    std::string s;
    for (auto& l : loads) s += l->ad ? '1' : '0';
    return s;
  };
  const std::string a = pattern(7);
  // One character per request, in request order, so equal strings mean the same requests were
  // filled and not just as many.
  EXPECT_EQ(a, pattern(7));
  // Half the requests fill, give or take: neither all nor none.
  EXPECT_NE(a.find('1'), std::string::npos);
  // With 32 even draws, all alike would be about a 1 in 2 billion chance, and the fixed seed keeps
  // the outcome the same from run to run.
  EXPECT_NE(a.find('0'), std::string::npos);
}

TEST(AdSettings, FileFieldsAreCheckedAndNamed) {
  // The three ids without the enclosing braces, so that each row can add its own fields and close
  // the object itself.
  const std::string units =
      R"("bannerAdUnitId": "b", "interstitialAdUnitId": "i", "rewardedAdUnitId": "r")";
  struct Case {
    std::string json;
    const char* errorHas;  // "" for a file read in full
  } cases[] = {
      {"{" + units + R"(, "fillRate": 0.25, "loadDelay": 3, "adLength": 0})", ""},
      {"{" + units + "}", ""},
      {"{" + units + R"(, "fillRate": 1.5})", "\"fillRate\""},
      {"{" + units + R"(, "loadDelay": -1})", "\"loadDelay\""},
      {"{" + units + R"(, "adLength": "long"})", "\"adLength\""},
      {R"({"bannerAdUnitId": "b", "interstitialAdUnitId": "i"})", "\"rewardedAdUnitId\""},
      {R"({"bannerAdUnitId": "", "interstitialAdUnitId": "i", "rewardedAdUnitId": "r"})",
       "\"bannerAdUnitId\""},
      {"[1, 2]", "JSON object"},
      {"{ \"fillRate\": ", "not valid JSON"},
      {"{" + units + R"(, "loadDelay": 1e999})", "not valid JSON"},  // too big for a double
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const AdSettingsResult r = ParseAdSettings(c.json, "ads.json");
    if (*c.errorHas == '\0') {
      EXPECT_EQ(r.error, "");
    } else {
      EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
      // Searching backwards from position 0 can match only at the very start, so this checks that
      // the message begins with the file name.
      EXPECT_EQ(r.error.rfind("ads.json", 0), 0u) << "names the file: " << r.error;
    }
  }
  // The checks below pick rows of the table by position: row 0 is the full file and row 2 the one
  // with a fill rate of 1.5. Add new rows at the end, or change these indices too.
  const AdSettingsResult good = ParseAdSettings(cases[0].json, "ads.json");
  EXPECT_EQ(good.settings.interstitialAdUnitId, "i");
  EXPECT_FLOAT_EQ(good.settings.fillRate, 0.25f);
  EXPECT_FLOAT_EQ(good.settings.loadDelay, 3.0f);
  EXPECT_FLOAT_EQ(good.settings.adLength, 0.0f);
  // A bad value leaves its default and keeps the good ones.
  const AdSettingsResult bad = ParseAdSettings(cases[2].json, "ads.json");
  EXPECT_FLOAT_EQ(bad.settings.fillRate, AdSettings{}.fillRate);
  EXPECT_EQ(bad.settings.rewardedAdUnitId, "r");

  EXPECT_NE(LoadAdSettings("/nonexistent/ads.json").error.find("cannot be read"),
            std::string::npos);
  // The settings shipped with the game are found and read cleanly.
  const AdSettingsResult shipped = LoadAdSettings(FindAdSettingsFile());
  EXPECT_EQ(shipped.error, "");
  EXPECT_FALSE(shipped.settings.interstitialAdUnitId.empty());
}

// A refused value leaves its default and does not stop the others: with fill "1.2" and delay "2",
// the fill stays 1.0 while the delay becomes 2.0. Text after a number refuses the whole value, so
// "5s" is not read as 5. "nan" has its own row because every ordered comparison with it is false,
// so a check written as "below 0 or above 1" would let it through.
TEST(AdSettings, CommandLineOverrides) {
  struct Case {
    std::string fill, delay, length;
    float wantFill, wantDelay, wantLength;
    const char* errorHas;
  } cases[] = {
      {"", "", "", 1.0f, 1.0f, 5.0f, ""},
      {"0.3", "14.9", "0", 0.3f, 14.9f, 0.0f, ""},
      {"1.2", "2", "", 1.0f, 2.0f, 5.0f, "--ad-fill '1.2'"},
      {"", "-3", "", 1.0f, 1.0f, 5.0f, "--ad-delay"},
      {"", "", "5s", 1.0f, 1.0f, 5.0f, "--ad-length '5s'"},
      {"nan", "", "", 1.0f, 1.0f, 5.0f, "--ad-fill"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill + "|" + c.delay + "|" + c.length);
    AdSettings s;
    const std::string error = ApplyAdOverrides(s, c.fill, c.delay, c.length);
    EXPECT_FLOAT_EQ(s.fillRate, c.wantFill);
    EXPECT_FLOAT_EQ(s.loadDelay, c.wantDelay);
    EXPECT_FLOAT_EQ(s.adLength, c.wantLength);
    if (*c.errorHas == '\0') {
      EXPECT_EQ(error, "");
    } else {
      EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    }
  }
}

TEST(AdMainThreadQueue, WorkPostedFromAnyThreadRunsInOrderAtTheDrain) {
  AdMainThreadQueue& q = AdMainThreadQueue::Get();
  q.Clear();
  std::vector<int> ran;
  std::thread t([&] {
    // The index is captured by value, as the loop variable is gone by the time the work runs.
    for (int i = 0; i < 3; ++i) q.Post([&ran, i] { ran.push_back(i); });
  });
  // Joining first means all three posts are in the queue before it is looked at, and that the
  // posting thread is done before the drain writes to the list.
  t.join();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(q.pending(), 3u);
  // Work posted during a drain waits for the next one.
  q.Post([&] { q.Post([&] { ran.push_back(99); }); });
  // Four entries run here: three numbers, then the one that posts 99. That last one calls Post
  // from inside Drain, so the queue must not hold a non-recursive lock while it runs its work.
  q.Drain();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  q.Drain();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 99}));
}

}  // namespace
}  // namespace rs
