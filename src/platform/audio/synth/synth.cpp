#include "platform/audio/synth/synth.h"

#include "platform/audio/synth/dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rs::synth {

using namespace dsp;

namespace {

// A sine by rotation, for long held notes: a multiply-add per sample instead of a sine.
class Oscillator {
 public:
  Oscillator(double hz, int rate)
      : cos_(std::cos(2.0 * std::numbers::pi * hz / rate)),
        sin_(std::sin(2.0 * std::numbers::pi * hz / rate)) {}
  float Next() {  // sin of the phase, then one sample on
    const float v = float(im_);
    const double re = re_ * cos_ - im_ * sin_;
    im_ = re_ * sin_ + im_ * cos_;
    re_ = re;
    return v;
  }

 private:
  double cos_, sin_;
  double re_ = 1.0, im_ = 0.0;
};

}  // namespace

std::vector<float> Tone(float hz, float seconds, int rate, float amplitude) {
  std::vector<float> s(static_cast<size_t>(Frames(seconds, rate)));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = amplitude * std::sin(kTwoPi * hz * float(double(i) / rate));
  return s;
}

std::vector<float> Starter(const StarterRecipe& r, const std::vector<float>& running, int rate) {
  const int frames = Frames(0.8f, rate);
  std::vector<float> s(static_cast<size_t>(frames));
  const std::vector<float> hiss = LoopedNoise(frames, 3000.0f, rate, 31);
  const int caught = Frames(0.45f, rate);
  double whinePhase = 0.0;
  for (int i = 0; i < frames; ++i) {
    const float t = float(double(i) / rate);
    // The starter motor spins up and fades as the engine takes over.
    const float spin = std::min(1.0f, t / 0.5f);
    const float whineHz = r.whineFromHz + (r.whineToHz - r.whineFromHz) * std::sqrt(spin);
    whinePhase += double(whineHz) / rate;
    const float w = std::tanh(2.5f * std::sin(kTwoPi * float(std::fmod(whinePhase, 1.0))));
    // Cranking: each compression slows the motor, heard as a chug.
    const float chug = 0.75f + 0.25f * std::sin(kTwoPi * r.chugHz * t);
    const float whineGain = t < 0.5f ? 0.5f : 0.5f * std::exp(-(t - 0.5f) * 14.0f);
    float v = whineGain * w * chug + 0.06f * hiss[size_t(i)];
    // The catch: three hard firings, then the running engine swelling in.
    if (i >= caught && !running.empty()) {
      const float c = t - 0.45f;
      float pulses = 0.0f;
      for (int p = 0; p < 3; ++p) pulses += Envelope(c - 0.06f * float(p), 0.002f, 40.0f);
      const float swell = std::min(1.0f, c / 0.25f);
      const float note = running[size_t(i - caught) % running.size()];
      v += 0.6f * pulses * std::sin(kTwoPi * r.catchHz * c) + 0.7f * swell * note;
    }
    s[size_t(i)] = v;
  }
  Normalise(s, 0.85f);
  FadeEnds(s, rate, 0.005f, 0.03f);
  return s;
}

std::vector<float> WindLoop(int rate) {
  const int frames = Frames(2.0f, rate);
  std::vector<float> s(static_cast<size_t>(frames));
  // Gusts: the loudness and the hiss's colour drift a few times a second.
  std::vector<float> gust = LoopedNoise(frames, 1.5f, rate, 81, 2);
  Normalise(gust, 1.0f);
  const std::vector<float> rumble = LoopedNoise(frames, 250.0f, rate, 83, 2);
  const std::vector<float> rush =
      LoopedBandPass(LoopedNoise(frames, 6000.0f, rate, 85), 1100.0f, 0.7f, rate);
  const std::vector<float> whistle =
      LoopedBandPass(LoopedNoise(frames, 6000.0f, rate, 87), 2300.0f, 9.0f, rate);
  auto rms = [](const std::vector<float>& v) {
    double sum = 0.0;
    for (float x : v) sum += double(x) * x;
    return float(std::sqrt(sum / double(std::max<size_t>(1, v.size()))));
  };
  const float kr = 1.0f / std::max(1e-6f, rms(rumble)), ks = 1.0f / std::max(1e-6f, rms(rush));
  const float kw = 1.0f / std::max(1e-6f, rms(whistle));
  for (size_t i = 0; i < s.size(); ++i) {
    const float g = 0.5f + 0.5f * gust[i];  // 0 .. 1
    s[i] = (0.7f + 0.3f * g) * kr * rumble[i] + (0.35f + 0.4f * g) * ks * rush[i] +
           0.12f * g * g * kw * whistle[i];
  }
  Normalise(s, 0.7f);
  return s;
}

std::vector<float> SkidLoop(int rate) {
  const int frames = Frames(1.0f, rate);
  std::vector<float> s(static_cast<size_t>(frames));
  // The squeal's pitch wanders as the rubber grips and slips: slow noise, its mean removed so
  // that every partial still runs a whole number of cycles over the loop.
  std::vector<float> wander = LoopedNoise(frames, 5.0f, rate, 45, 2);
  Normalise(wander, 1.0f);
  // Stick-slip chatter: the squeal's loudness jumps tens of times a second.
  std::vector<float> chatter = LoopedNoise(frames, 45.0f, rate, 47, 2);
  Normalise(chatter, 1.0f);
  const std::vector<float> low = LoopedNoise(frames, 1500.0f, rate, 41);
  const std::vector<float> high = LoopedNoise(frames, 7000.0f, rate, 43);
  // Partials of the tread block's ring: not a harmonic series (whole Hz, so whole cycles).
  struct Partial {
    double hz, gain;
  };
  const Partial partials[] = {{920.0, 0.55}, {1390.0, 0.25}, {2210.0, 0.12}, {3050.0, 0.06}};
  double cycle = 0.0;  // wandering time, s: exactly the loop's second at its end
  for (int i = 0; i < frames; ++i) {
    cycle += (1.0 + 0.06 * wander[size_t(i)]) / rate;  // ±6 %
    float squeal = 0.0f;
    for (const Partial& p : partials)
      squeal += float(p.gain) * std::sin(kTwoPi * float(std::fmod(cycle * p.hz, 1.0)));
    const float g = std::clamp(0.5f + 0.7f * chatter[size_t(i)], 0.05f, 1.0f);
    const float grip = g * g;
    const float band = high[size_t(i)] - low[size_t(i)];
    s[size_t(i)] = 1.4f * grip * squeal + (0.7f + 1.0f * grip) * band;
  }
  // Rubber's peaks are soft: squashing them brings the skid up to the other clips' loudness.
  Normalise(s, 1.0f);
  for (float& v : s) v = std::tanh(1.8f * v);
  Normalise(s, 0.7f);
  return s;
}

std::vector<float> ScrapeLoop(int rate) {
  const int frames = Frames(1.0f, rate);
  std::vector<float> s(static_cast<size_t>(frames));
  const std::vector<float> grind = LoopedNoise(frames, 6000.0f, rate, 51);
  const std::vector<float> body = LoopedNoise(frames, 500.0f, rate, 53);
  Noise crackle(57);
  for (int i = 0; i < frames; ++i) {
    const float t = float(double(i) / rate);
    // Roughness of the road: the grind swells 17 and 29 times a second.
    const float rough =
        0.6f + 0.25f * std::sin(kTwoPi * 17.0f * t) + 0.15f * std::sin(kTwoPi * 29.0f * t + 1.0f);
    float v = rough * (grind[size_t(i)] - body[size_t(i)]) * 2.0f + 0.8f * body[size_t(i)];
    // Sparse clicks of grit; away from the seam so the loop stays smooth.
    const float c = crackle.Next();
    if (c > 0.9985f && i > 64 && i < frames - 64) v += 0.8f * crackle.Next();
    s[size_t(i)] = v;
  }
  Normalise(s, 0.7f);
  return s;
}

std::vector<float> Impact(int rate) {
  const int frames = Frames(0.4f, rate);
  std::vector<float> s(static_cast<size_t>(frames));
  const std::vector<float> noise = LoopedNoise(frames, 2500.0f, rate, 61);
  double phase = 0.0;
  for (int i = 0; i < frames; ++i) {
    const float t = float(double(i) / rate);
    const float hz = 55.0f + 60.0f * std::exp(-t * 25.0f);  // the thump drops in pitch
    phase += double(hz) / rate;
    const float thump =
        std::sin(kTwoPi * float(std::fmod(phase, 1.0))) * Envelope(t, 0.002f, 11.0f);
    const float crack = noise[size_t(i)] * Envelope(t, 0.0005f, 45.0f) * 3.0f;
    s[size_t(i)] = thump + crack;
  }
  Normalise(s, 0.9f);
  FadeEnds(s, rate, 0.0005f, 0.02f);
  return s;
}

std::vector<float> MusicLoop(int rate) {
  constexpr float kBeat = 0.5f;  // s, 120 beats a minute
  constexpr int kBeats = 16;
  const int frames = Frames(kBeat * kBeats, rate);
  std::vector<float> s(size_t(frames), 0.0f);
  const std::vector<float> hatNoise = LoopedNoise(frames, 9000.0f, rate, 71);
  const std::vector<float> hatLow = LoopedNoise(frames, 3000.0f, rate, 73);

  // Adds a voice that starts at `start` s for `length` s. Notes wrap round the loop so a tail
  // that runs past the end is heard at the start, as it would be when the loop repeats.
  auto add = [&](float start, float length, auto&& voice) {
    const int first = int(std::lround(start * rate));
    const int count = Frames(length, rate);
    for (int j = 0; j < count; ++j) {
      const float t = float(double(j) / rate);
      s[size_t((first + j) % frames)] += voice(t, j);
    }
  };

  // Bass: eighth notes in E minor, one bar per chord (E, C, D, B under a steady pulse).
  // Every fundamental is between 41.2 Hz (E1) and 82.41 Hz (E2).
  const float bar[4][8] = {
      {41.20f, 41.20f, 82.41f, 41.20f, 49.00f, 41.20f, 61.74f, 55.00f},
      {65.41f, 65.41f, 65.41f, 49.00f, 65.41f, 65.41f, 73.42f, 65.41f},
      {73.42f, 73.42f, 55.00f, 73.42f, 73.42f, 61.74f, 73.42f, 82.41f},
      {61.74f, 61.74f, 61.74f, 46.25f, 61.74f, 61.74f, 55.00f, 49.00f},
  };
  for (int b = 0; b < 4; ++b)
    for (int n = 0; n < 8; ++n) {
      const float hz = bar[b][n];
      add(float(b * 4 + n / 2.0f) * kBeat, kBeat * 0.48f, [hz](float t, int) {
        const float env = Envelope(t, 0.004f, 3.0f) * std::min(1.0f, (0.24f - t) / 0.02f);
        const float phi = kTwoPi * hz * t;
        return 0.5f * std::max(0.0f, env) * (std::sin(phi) + 0.3f * std::sin(2.0f * phi));
      });
    }

  // Kick on every beat, hats between.
  for (int beat = 0; beat < kBeats; ++beat) {
    add(float(beat) * kBeat, 0.3f, [](float t, int) {
      // 140 Hz falling to 50 Hz: the phase is the integral of 50 + 90 e^(-30 t).
      const float phase = 50.0f * t + 90.0f * (1.0f - std::exp(-t * 30.0f)) / 30.0f;
      return 0.45f * Envelope(t, 0.001f, 14.0f) * std::sin(kTwoPi * phase);
    });
    const int at = int(std::lround((float(beat) + 0.5f) * kBeat * rate));
    add(float(beat) * kBeat + kBeat * 0.5f, 0.08f, [&, at](float t, int j) {
      const size_t k = size_t((at + j) % frames);
      return 0.35f * Envelope(t, 0.0005f, 60.0f) * (hatNoise[k] - hatLow[k]) * 3.0f;
    });
  }

  // Chords, one per bar (Em, C, D, Bm), soft and held.
  const float chords[4][3] = {{164.81f, 196.0f, 246.94f},
                              {130.81f, 164.81f, 196.0f},
                              {146.83f, 185.0f, 220.0f},
                              {123.47f, 146.83f, 185.0f}};
  for (int b = 0; b < 4; ++b) {
    std::vector<Oscillator> partials;
    for (float hz : chords[b]) {
      partials.emplace_back(hz, rate);
      partials.emplace_back(2.0 * hz, rate);
    }
    add(float(b * 4) * kBeat, 4.0f * kBeat, [&partials](float t, int) {
      const float env = std::min(1.0f, t / 0.05f) * std::min(1.0f, (2.0f - t) / 0.1f);
      float v = 0.0f;
      for (size_t k = 0; k < partials.size(); k += 2)
        v += partials[k].Next() + 0.2f * partials[k + 1].Next();
      return 0.06f * std::max(0.0f, env) * v;
    });
  }

  // A short lead phrase on the off-bars.
  const float lead[8] = {329.63f, 392.0f, 440.0f, 392.0f, 493.88f, 440.0f, 392.0f, 329.63f};
  for (int n = 0; n < 8; ++n) {
    const float hz = lead[n];
    add(float(2 + (n / 4) * 8 + (n % 4) * 0.5f) * kBeat, kBeat * 0.45f, [hz](float t, int) {
      const float env = Envelope(t, 0.01f, 5.0f) * std::min(1.0f, (0.225f - t) / 0.02f);
      const float sq = std::tanh(3.0f * std::sin(kTwoPi * hz * t));
      return 0.08f * std::max(0.0f, env) * sq;
    });
  }

  Normalise(s, 0.85f);
  return s;
}

}  // namespace rs::synth
