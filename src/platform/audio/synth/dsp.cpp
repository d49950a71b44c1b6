/*
 * Makes and shapes sample buffers, mostly for clips that repeat end to end. The looped filters run
 * over their input twice, carrying their state from the first pass into the second, whose output
 * replaces the first's, so the start sounds as if the loop had already been playing. The level
 * helpers work in place on a finished buffer.
 */
#include "platform/audio/synth/dsp.h"

#include <algorithm>
#include <cmath>

namespace rs::synth::dsp {

int Frames(float seconds, int rate) {
  return std::max(1, int(std::lround(seconds * rate)));
}

float LowPassCoefficient(float cutoffHz, int rate) {
  return 1.0f - std::exp(-kTwoPi * cutoffHz / float(rate));
}

std::vector<float> LoopedNoise(int frames, float cutoffHz, int rate, uint32_t seed, int poles) {
  Noise n(seed);
  std::vector<float> out(static_cast<size_t>(frames));
  for (float& s : out) s = n.Next();
  LoopedLowPass(out, cutoffHz, rate, poles);
  return out;
}

void LoopedLowPass(std::vector<float>& s, float cutoffHz, int rate, int poles) {
  const float a = LowPassCoefficient(cutoffHz, rate);
  // The first pass overwrites s, so the second needs this copy to read the same input again.
  std::vector<float> in;
  for (int p = 0; p < poles; ++p) {
    in = s;
    float y = 0.0f;
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < in.size(); ++i) {
        y += a * (in[i] - y);
        s[i] = y;
      }
  }
}

void Normalise(std::vector<float>& s, float peak) {
  double mean = 0.0;
  for (float v : s) mean += v;
  mean /= double(std::max<size_t>(1, s.size()));
  float big = 0.0f;
  for (float& v : s) {
    v -= float(mean);
    big = std::max(big, std::fabs(v));
  }
  // An all-zero buffer leaves big at 0 and must not be divided by it. With peak 0.5, {1, 3}
  // becomes {-1, 1} and then {-0.5, 0.5}.
  if (big > 0.0f)
    for (float& v : s) v *= peak / big;
}

void FadeEnds(std::vector<float>& s, int rate, float inSeconds, float outSeconds) {
  const int in = std::min<int>(int(s.size()), Frames(inSeconds, rate));
  const int out = std::min<int>(int(s.size()), Frames(outSeconds, rate));
  for (int i = 0; i < in; ++i) s[size_t(i)] *= float(i) / float(in);
  for (int i = 0; i < out; ++i) s[s.size() - 1 - size_t(i)] *= float(i) / float(out);
}

// The decay runs from t = 0, not from the end of the attack, so an attack of 0.01 with a decay of
// 5 tops out at about 0.95, not 1.
float Envelope(float t, float attack, float decayPerSecond) {
  if (t < 0.0f) return 0.0f;
  const float a = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
  return a * std::exp(-decayPerSecond * t);
}

std::vector<float> LoopedBandPass(const std::vector<float>& in, float hz, float q, int rate) {
  // The constant-peak band-pass biquad.
  const double w = 2.0 * std::numbers::pi * double(hz) / rate;
  const double alpha = std::sin(w) / (2.0 * double(q));
  const double a0 = 1.0 + alpha;
  const double b0 = alpha / a0, b2 = -alpha / a0;
  const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
  std::vector<float> out(in.size());
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < in.size(); ++i) {
      const double x = in[i];
      const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      out[i] = float(y);
    }
  return out;
}

std::vector<float> LoopedComb(const std::vector<float>& in, float delaySeconds, float feedback,
                              int rate) {
  const size_t n = in.size();
  // A delay longer than the loop wraps round: 250 frames in a loop of 100 reads 50 back. The n
  // added to the index below keeps the unsigned subtraction from going under zero.
  const size_t delay = size_t(std::max(1, Frames(delaySeconds, rate)));
  std::vector<float> out(in);
  // The second pass brings in the echoes from the end of the loop, as a repeat would.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < n; ++i) out[i] = in[i] + feedback * out[(i + n - delay % n) % n];
  return out;
}

}  // namespace rs::synth::dsp
