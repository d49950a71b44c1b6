#include <algorithm>
#include <cmath>

#include "platform/audio/synth/dsp.h"
#include "platform/audio/synth/synth.h"

namespace rs::synth {

using namespace dsp;

namespace {

// Where each firing falls in the loop (frames from the start, fractional) and how strong it
// is. The intervals spread around the mean by `jitter` and are then scaled to fill the loop
// exactly, so the last interval ends where the first begins.
double Rms(const std::vector<float>& s) {
  double sum = 0.0;
  for (float v : s) sum += double(v) * v;
  return std::sqrt(sum / double(std::max<size_t>(1, s.size())));
}

struct Firings {
  std::vector<double> at;
  std::vector<float> strength;
};

Firings PlaceFirings(const EngineRecipe& r, int frames, Noise& n) {
  const int cycles = std::max(1, int(std::lround(r.fundamental * r.seconds)));
  Firings f;
  std::vector<double> interval(static_cast<size_t>(cycles));
  double total = 0.0;
  for (double& d : interval) total += d = 1.0 + double(r.jitter) * n.Next();
  double at = 0.0;
  for (int c = 0; c < cycles; ++c) {
    f.at.push_back(at);
    f.strength.push_back(1.0f + r.strength * n.Next());
    at += interval[size_t(c)] * frames / total;
  }
  // A lean or throttled mixture now and then burns weakly: the stumble of an idle or overrun.
  if (r.misfire > 0.0f) {
    Noise m(r.seed * 131u + 3u);
    for (float& a : f.strength)
      if (0.5f * (m.Next() + 1.0f) < r.misfire) a *= 0.15f + 0.2f * (0.5f * (m.Next() + 1.0f));
  }
  return f;
}

// Afterfire on a closed throttle: unburnt mixture popping in the hot pipe some way after a
// firing, a sharp crack of wide-band noise a few milliseconds long.
void AddAfterfire(const EngineRecipe& r, const Firings& f, double interval, int rate,
                  std::vector<float>& pulses) {
  if (r.afterfire <= 0.0f || r.afterfireChance <= 0.0f) return;
  const int frames = int(pulses.size());
  const std::vector<float> crack = LoopedNoise(frames, 7000.0f, rate, r.seed * 31u + 19u);
  const float crackScale = 1.0f / std::max(1e-6f, float(Rms(crack)));
  Noise n(r.seed * 131u + 5u);
  const int length = Frames(0.012f, rate);
  for (double firing : f.at) {
    if (0.5f * (n.Next() + 1.0f) >= r.afterfireChance) continue;
    const double at = firing + (0.3 + 0.4 * 0.5 * (n.Next() + 1.0f)) * interval;
    const float a = r.afterfire * (0.5f + 0.25f * (n.Next() + 1.0f));
    for (int k = 0; k < length; ++k) {
      const float t = float(k) / float(rate);
      const size_t i = size_t((int(at) + k) % frames);
      pulses[i] += a * Envelope(t, 0.0002f, 900.0f) * crackScale * crack[i];
    }
  }
}

// The part of the cycle after a firing that sample i lies at: 0 at the firing, 1 at the next.
std::vector<float> CyclePhase(const Firings& f, int frames) {
  std::vector<float> phase(static_cast<size_t>(frames));
  const size_t count = f.at.size();
  for (size_t c = 0; c < count; ++c) {
    const double from = f.at[c];
    const double to = c + 1 < count ? f.at[c + 1] : double(frames);
    for (int i = int(std::ceil(from)); i < int(std::ceil(to)) && i < frames; ++i)
      phase[size_t(i)] = float((double(i) - from) / (to - from));
  }
  return phase;
}

}  // namespace

std::vector<float> EngineLoop(const EngineRecipe& r, int rate) {
  const int frames = Frames(r.seconds, rate);
  Noise n(r.seed);
  const Firings firings = PlaceFirings(r, frames, n);
  const double interval = double(frames) / double(firings.at.size());

  // The firing pulses: a quick rise and a slower fall of exhaust pressure, with a burst of
  // combustion noise riding on the front of it. A pulse's tail wraps round to the start, as it
  // would run into the first firing of the next repeat.
  const std::vector<float> roar = LoopedNoise(frames, 3500.0f, rate, r.seed * 31u + 7u, 2);
  const float roarScale = 1.0f / std::max(1e-6f, float(Rms(roar)));
  std::vector<float> pulses(size_t(frames), 0.0f);
  const double tau = std::max(1.0, double(r.pulseWidth) * interval / 3.0);  // frames
  const int span = int(4.0 * interval);
  for (size_t c = 0; c < firings.at.size(); ++c) {
    const double start = firings.at[c];
    const float a = firings.strength[c];
    for (int k = int(std::ceil(start)); k < int(std::ceil(start)) + span; ++k) {
      const double x = (double(k) - start) / tau;
      const float t = float((double(k) - start) / rate);
      const float pressure = float(x * std::exp(1.0 - x));
      const float burst = r.burst * std::min(1.0f, float(x)) * std::exp(-r.burstDecay * t);
      const size_t i = size_t(k % frames);
      pulses[i] += a * (pressure + burst * roarScale * roar[i]);
    }
  }

  AddAfterfire(r, firings, interval, rate, pulses);

  // The exhaust: the pulses themselves, their resonant bands and the pipe's echo.
  std::vector<float> s = pulses;
  for (const EngineRecipe::Resonance& band : r.exhaust) {
    const std::vector<float> rung = LoopedBandPass(pulses, band.hz, band.q, rate);
    for (size_t i = 0; i < s.size(); ++i) s[i] += band.gain * rung[i];
  }
  if (r.pipeEcho > 0.0f) s = LoopedComb(s, r.pipeEcho, r.pipeFeedback, rate);
  double mean = 0.0;
  for (float v : s) mean += v;
  mean /= double(frames);
  for (float& v : s) v -= float(mean);
  const float level = float(Rms(s));

  // The valve train ticks twice a cycle (inlet and exhaust valves closing) over a steady
  // whir; the intake hisses while the inlet is open. Both follow the firings' own spacing.
  const std::vector<float> phase = CyclePhase(firings, frames);
  const std::vector<float> hiHiss = LoopedNoise(frames, 9000.0f, rate, r.seed * 31u + 11u);
  const std::vector<float> loHiss = LoopedNoise(frames, 2000.0f, rate, r.seed * 31u + 13u);
  const std::vector<float> breath =
      LoopedBandPass(LoopedNoise(frames, 4000.0f, rate, r.seed * 31u + 17u), 900.0f, 1.5f, rate);
  const float hissScale = 1.0f / std::max(1e-6f, float(Rms(hiHiss) + Rms(loHiss)));
  const float breathScale = 1.0f / std::max(1e-6f, float(Rms(breath)));
  const float cycleSeconds = float(interval / rate);
  for (int i = 0; i < frames; ++i) {
    const float p = phase[size_t(i)];
    const float tick = Envelope((p < 0.6f ? p - 0.35f : p - 0.85f) * cycleSeconds, 0.0003f, 700.0f);
    const float mech = (0.35f + 1.6f * tick) * hissScale * (hiHiss[size_t(i)] - loHiss[size_t(i)]);
    const float open = std::max(0.0f, std::sin(kTwoPi * (p - 0.45f)));  // inlet open, mid-cycle
    const float intake = (0.3f + open * open) * breathScale * breath[size_t(i)];
    s[size_t(i)] += level * (r.mechanical * mech + r.intake * intake);
  }
  // The hard edge of a loaded engine: the pulses' peaks squashed, which also fills the gaps
  // between them.
  if (r.drive > 0.0f) {
    Normalise(s, 1.0f);
    for (float& v : s) v = std::tanh(r.drive * v);
  }
  if (r.toneHz > 0.0f) LoopedLowPass(s, r.toneHz, rate, 2);
  Normalise(s, r.peak);
  return s;
}

EngineRecipe BikeEngineRecipe() {
  EngineRecipe r;
  r.fundamental = 56.0f;
  r.seconds = 1.0f;
  r.jitter = 0.03f;
  r.strength = 0.12f;
  r.pulseWidth = 0.45f;
  r.burst = 0.4f;
  r.burstDecay = 110.0f;
  r.drive = 2.0f;
  r.exhaust = {{165.0f, 3.0f, 0.5f}, {430.0f, 4.0f, 0.7f}, {1250.0f, 3.0f, 0.25f}};
  r.pipeEcho = 0.0034f;
  r.pipeFeedback = 0.35f;
  r.mechanical = 0.1f;
  r.intake = 0.08f;
  r.seed = 11;
  return r;
}

// Every loop of the bike fires at the same rate at pitch 1, so the crossfades between them
// never bend the note: they differ in how each firing burns and what rides on it.

EngineRecipe BikeOverrunRecipe() {
  EngineRecipe r = BikeEngineRecipe();
  // Throttle shut: thin, soft firings that stumble, the pipe popping now and then, no edge.
  r.jitter = 0.045f;
  r.strength = 0.3f;
  r.misfire = 0.14f;
  r.pulseWidth = 0.6f;
  r.burst = 0.1f;
  r.burstDecay = 170.0f;
  r.drive = 0.7f;
  r.exhaust = {{165.0f, 3.0f, 0.6f}, {430.0f, 4.0f, 0.35f}};
  r.mechanical = 0.16f;
  r.intake = 0.02f;
  r.afterfire = 0.7f;
  r.afterfireChance = 0.1f;
  r.toneHz = 1400.0f;
  r.seed = 13;
  return r;
}

EngineRecipe BikeIdleRecipe() {
  EngineRecipe r = BikeEngineRecipe();
  // Ticking over: lumpy, uneven firings, the valve train's clatter plain to hear.
  r.jitter = 0.06f;
  r.strength = 0.3f;
  r.misfire = 0.05f;
  r.pulseWidth = 0.5f;
  r.burst = 0.18f;
  r.burstDecay = 140.0f;
  r.drive = 1.1f;
  r.exhaust = {{165.0f, 3.0f, 0.6f}, {430.0f, 4.0f, 0.4f}, {1250.0f, 3.0f, 0.1f}};
  r.mechanical = 0.24f;
  r.intake = 0.05f;
  r.toneHz = 2600.0f;
  r.seed = 17;
  return r;
}

EngineRecipe BikeRevRecipe() {
  EngineRecipe r = BikeEngineRecipe();
  // Clutch in, throttle open: no load, so the firings come even and sharp, the intake
  // honking and the pipe's upper band ringing.
  r.jitter = 0.015f;
  r.strength = 0.06f;
  r.pulseWidth = 0.35f;
  r.burst = 0.55f;
  r.burstDecay = 90.0f;
  r.drive = 2.6f;
  r.exhaust = {{165.0f, 3.0f, 0.4f}, {430.0f, 4.0f, 0.8f}, {1250.0f, 3.0f, 0.45f}};
  r.mechanical = 0.12f;
  r.intake = 0.2f;
  r.seed = 19;
  return r;
}

EngineRecipe CarEngineRecipe() {
  EngineRecipe r;
  r.fundamental = 42.0f;
  r.seconds = 1.0f;
  r.jitter = 0.008f;
  r.strength = 0.04f;
  r.pulseWidth = 0.6f;
  r.burst = 0.2f;
  r.burstDecay = 140.0f;
  r.exhaust = {{120.0f, 2.0f, 0.4f}, {300.0f, 3.0f, 0.3f}};
  r.pipeEcho = 0.006f;
  r.pipeFeedback = 0.3f;
  r.mechanical = 0.06f;
  r.intake = 0.06f;
  r.seed = 23;
  return r;
}

}  // namespace rs::synth
