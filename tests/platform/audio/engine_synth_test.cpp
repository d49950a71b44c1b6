// The engine loops as sound: built from firing pulses (the loudness rises and falls once per
// firing), with noise between the harmonic lines, and the same samples on every run.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/spectrum.h"
#include "platform/audio/synth/synth.h"

namespace rs {
namespace {

constexpr int kRate = synth::kClipRate;

// Power of s at hz (a plain transform line; exact for whole cycles over the clip).
double Power(const std::vector<float>& s, double hz, int rate) {
  double re = 0.0, im = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double ph = 2.0 * M_PI * hz * double(i) / rate;
    re += s[i] * std::cos(ph);
    im += s[i] * std::sin(ph);
  }
  return re * re + im * im;
}

// Share of the clip's energy that is not on a harmonic of f0. The clip is a whole number of
// f0's cycles, so a pure stack of harmonics puts all its energy on those lines (Parseval).
double OffLineShare(const std::vector<float>& s, double f0, int rate) {
  double mean = 0.0, total = 0.0;
  for (float v : s) mean += v;
  mean /= double(s.size());
  for (float v : s) total += (v - mean) * (v - mean);
  total *= double(s.size()) / 2.0;  // the positive half of the transform
  double lines = 0.0;
  for (int k = 1; k * f0 < rate / 2.0; ++k) lines += Power(s, k * f0, rate);
  return 1.0 - lines / total;
}

// The strongest rate (1 Hz steps, 10 to 300 Hz) at which the loudness, taken over 1 ms
// windows, rises and falls.
double PulseRate(const std::vector<float>& s, int rate) {
  const int w = rate / 1000;
  std::vector<float> env;
  for (size_t i = 0; i + size_t(w) <= s.size(); i += size_t(w)) {
    double e = 0.0;
    for (int j = 0; j < w; ++j) e += double(s[i + size_t(j)]) * s[i + size_t(j)];
    env.push_back(float(std::sqrt(e / w)));
  }
  double mean = 0.0;
  for (float v : env) mean += v;
  mean /= double(env.size());
  for (float& v : env) v -= float(mean);
  double best = 0.0, bestHz = 0.0;
  for (double hz = 10.0; hz <= 300.0; hz += 1.0) {
    const double p = Power(env, hz, rate / w);
    if (p > best) best = p, bestHz = hz;
  }
  return bestHz;
}

TEST(EngineLoop, PulsesAtTheFiringRateWithNoiseBetweenTheLinesTheSameEveryRun) {
  struct Case {
    const char* name;
    synth::EngineRecipe recipe;
    double offLineShare;  // at least this much of the energy lies between the lines
  };
  // The single is rough (its firings wander); the car's four smoother, but not pure.
  const Case cases[] = {
      {"bike", synth::BikeEngineRecipe(), 0.2},
      {"bike overrun", synth::BikeOverrunRecipe(), 0.2},
      {"bike idle", synth::BikeIdleRecipe(), 0.2},
      {"bike revving", synth::BikeRevRecipe(), 0.2},
      {"car", synth::CarEngineRecipe(), 0.02},
  };
  for (const Case& c : cases) {
    const std::vector<float> s = synth::EngineLoop(c.recipe, kRate);
    EXPECT_EQ(s, synth::EngineLoop(c.recipe, kRate)) << c.name << " differs between runs";
    EXPECT_NEAR(PulseRate(s, kRate), c.recipe.fundamental, 1.0) << c.name;
    EXPECT_GT(OffLineShare(s, c.recipe.fundamental, kRate), c.offLineShare) << c.name;
    // The firing rate is still the note the pitch bends: the strongest line of all.
    const double f0 = Power(s, c.recipe.fundamental, kRate);
    for (int k = 2; k <= 40; ++k)
      EXPECT_LT(Power(s, k * c.recipe.fundamental, kRate), f0) << c.name << " harmonic " << k;
  }
}

// The clip's spectrum averaged over windows of 2048 samples (bands of 21.5 Hz at 44.1 kHz),
// through the game's own band analysis.
std::vector<double> MeanSpectrum(const std::vector<float>& s) {
  constexpr int kBins = 128;
  const int n = SpectrumSampleCount(kBins);
  std::vector<double> mean(kBins, 0.0);
  std::vector<float> bins(kBins);
  int windows = 0;
  for (size_t at = 0; at + size_t(n) <= s.size(); at += size_t(n) / 2, ++windows) {
    BandSpectrum(&s[at], kBins, FFTWindow::BlackmanHarris, bins.data());
    for (int b = 0; b < kBins; ++b) mean[size_t(b)] += double(bins[size_t(b)]) * bins[size_t(b)];
  }
  for (double& m : mean) m /= std::max(1, windows);
  return mean;  // power per band
}

// Where the power's middle lies, Hz.
double Centroid(const std::vector<float>& s, int rate) {
  const std::vector<double> p = MeanSpectrum(s);
  const double band = rate / 2.0 / double(p.size());
  double sum = 0.0, weighted = 0.0;
  for (size_t b = 0; b < p.size(); ++b) sum += p[b], weighted += p[b] * (double(b) + 0.5) * band;
  return weighted / sum;
}

// How much the firings' loudness wanders from one cycle to the next: the spread of each
// cycle's energy over its mean.
double CycleSpread(const std::vector<float>& s, float fundamental, int rate) {
  const size_t cycle = size_t(std::lround(rate / fundamental));
  std::vector<double> energy;
  for (size_t at = 0; at + cycle <= s.size(); at += cycle) {
    double e = 0.0;
    for (size_t i = 0; i < cycle; ++i) e += double(s[at + i]) * s[at + i];
    energy.push_back(e);
  }
  double mean = 0.0, spread = 0.0;
  for (double e : energy) mean += e;
  mean /= double(energy.size());
  for (double e : energy) spread += (e - mean) * (e - mean);
  return std::sqrt(spread / double(energy.size())) / mean;
}

TEST(EngineLoop, ThrottleHardensTheNoteTheOverrunAndIdleSoftenAndStumble) {
  const std::vector<float> on = synth::EngineLoop(synth::BikeEngineRecipe(), kRate);
  const std::vector<float> off = synth::EngineLoop(synth::BikeOverrunRecipe(), kRate);
  const std::vector<float> idle = synth::EngineLoop(synth::BikeIdleRecipe(), kRate);
  const std::vector<float> rev = synth::EngineLoop(synth::BikeRevRecipe(), kRate);
  const double cOn = Centroid(on, kRate), cOff = Centroid(off, kRate);
  const double cIdle = Centroid(idle, kRate), cRev = Centroid(rev, kRate);
  std::printf("centroid Hz: on %.0f, overrun %.0f, idle %.0f, revving %.0f\n", cOn, cOff, cIdle,
              cRev);
  // Under load the firings burn hard: the sound's weight sits well above the overrun's.
  EXPECT_GT(cOn, 1.3 * cOff);
  EXPECT_GT(cRev, 1.3 * cOff);
  EXPECT_GT(cOn, cIdle);
  // Shut or ticking over, the firings come uneven; free-revving they come even.
  const float f0 = synth::BikeEngineRecipe().fundamental;
  const double sOn = CycleSpread(on, f0, kRate), sOff = CycleSpread(off, f0, kRate);
  const double sIdle = CycleSpread(idle, f0, kRate), sRev = CycleSpread(rev, f0, kRate);
  std::printf("cycle spread: on %.2f, overrun %.2f, idle %.2f, revving %.2f\n", sOn, sOff, sIdle,
              sRev);
  EXPECT_GT(sOff, 1.5 * sRev);
  EXPECT_GT(sIdle, 1.5 * sRev);
  // Four clips, not one: no two of them alike.
  EXPECT_NE(on, off);
  EXPECT_NE(idle, rev);
}

TEST(EngineLoop, SeamIsAnOrdinaryStepWhateverTheSeed) {
  // Jittered firings still fill the loop exactly, so its end runs into its start.
  for (uint32_t seed : {1u, 2u, 99u, 12345u}) {
    synth::EngineRecipe r = synth::BikeEngineRecipe();
    r.seed = seed;
    r.jitter = 0.1f;  // far wider than the game's, to find a seam if there is one
    const std::vector<float> s = synth::EngineLoop(r, kRate);
    double steps = 0.0;
    for (size_t i = 1; i < s.size(); ++i) steps += std::fabs(s[i] - s[i - 1]);
    EXPECT_LT(std::fabs(s.front() - s.back()), 3.0 * steps / double(s.size() - 1)) << seed;
    EXPECT_NEAR(PulseRate(s, kRate), r.fundamental, 1.0) << seed;
  }
}

}  // namespace
}  // namespace rs
