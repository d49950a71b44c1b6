#pragma once
// The building blocks the clip generators share: a seeded noise source, filters that run
// around a loop (so a looped clip's end meets its start) and level helpers.

#include <cstdint>
#include <numbers>
#include <vector>

namespace rs::synth::dsp {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Small deterministic noise source of our own, so that making clips never disturbs the game's
// random sequence.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  float Next() {  // uniform in [-1, 1)
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(state_ >> 8) / float(1 << 23) - 1.0f;
  }

 private:
  uint32_t state_;
};

// Frames in `seconds` at `rate`, at least one.
int Frames(float seconds, int rate);

// One-pole low-pass coefficient for a cut-off in Hz.
float LowPassCoefficient(float cutoffHz, int rate);

// White noise low-passed around the loop: the filter runs over the buffer twice and keeps the
// second pass, so the state at the start equals the state at the end and the loop has no seam.
// With poles > 1 the filter is applied again to its own output, for a steeper roll-off.
std::vector<float> LoopedNoise(int frames, float cutoffHz, int rate, uint32_t seed, int poles = 1);

// A one-pole low-pass (applied `poles` times) run around the loop in place, like LoopedNoise.
void LoopedLowPass(std::vector<float>& s, float cutoffHz, int rate, int poles = 1);

// A resonant band-pass (unit gain at `hz`, bandwidth hz / q) run around the loop like
// LoopedNoise, so a looped input stays seamless.
std::vector<float> LoopedBandPass(const std::vector<float>& in, float hz, float q, int rate);

// A feedback comb (a pipe's echo, `delaySeconds` long, each echo `feedback` of the last) run
// around the loop.
std::vector<float> LoopedComb(const std::vector<float>& in, float delaySeconds, float feedback,
                              int rate);

// Removes the mean and scales so that the largest magnitude is `peak`.
void Normalise(std::vector<float>& s, float peak);

// Soft fades at both ends of a one-shot clip (s), so it starts and ends without a click.
void FadeEnds(std::vector<float>& s, int rate, float inSeconds, float outSeconds);

// A linear attack of `attack` s, then an exponential decay; 0 before t = 0.
float Envelope(float t, float attack, float decayPerSecond);

}  // namespace rs::synth::dsp
