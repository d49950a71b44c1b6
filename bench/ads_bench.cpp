// What the ads cost the frame: the start-of-frame step (move the local network, drain the
// main-thread queue) when nothing is due, while an ad plays on screen, and when an answer
// has to hop to the network's thread and back.
#include <benchmark/benchmark.h>

#include "platform/ads.h"

namespace {

rs::AdSettings Settings(float delay) {
  rs::AdSettings s;
  s.bannerAdUnitId = "bench/banner";
  s.interstitialAdUnitId = "bench/interstitial";
  s.rewardedAdUnitId = "bench/rewarded";
  s.loadDelay = delay;
  s.adLength = 1e3f;
  return s;
}

void BM_AdsFrameIdle(benchmark::State& state) {
  rs::LocalAdNetwork::Get().Reset(Settings(1.0f));
  rs::BannerView banner("bench/banner", rs::AdSize::Banner, rs::AdPosition::Top);
  for (auto _ : state) rs::AdsBeginFrame(1.0f / 60.0f);
}
BENCHMARK(BM_AdsFrameIdle)->Unit(benchmark::kMicrosecond);

void BM_AdsFrameWithAdOnScreen(benchmark::State& state) {
  rs::LocalAdNetwork& net = rs::LocalAdNetwork::Get();
  net.Reset(Settings(0.0f));
  std::shared_ptr<rs::InterstitialAd> ad;
  rs::InterstitialAd::Load("bench/interstitial", rs::AdRequest{},
                           [&](std::shared_ptr<rs::InterstitialAd> a, auto) { ad = a; });
  net.Advance(0.0);
  ad->Show();
  for (auto _ : state) rs::AdsBeginFrame(1.0f / 60.0f);
  state.counters["onScreen"] = net.adOnScreen();
}
BENCHMARK(BM_AdsFrameWithAdOnScreen)->Unit(benchmark::kMicrosecond);

void BM_AdsLoadAnsweredThroughTheQueue(benchmark::State& state) {
  rs::LocalAdNetwork::Get().Reset(Settings(0.0f));
  int answered = 0;
  for (auto _ : state) {
    rs::InterstitialAd::Load("bench/interstitial", rs::AdRequest{},
                             [&](std::shared_ptr<rs::InterstitialAd>, auto) {
                               rs::AdMainThreadQueue::Get().Post([&] { ++answered; });
                             });
    rs::AdsBeginFrame(1.0f / 60.0f);
  }
  state.counters["answered"] = answered;
}
BENCHMARK(BM_AdsLoadAnsweredThroughTheQueue)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
