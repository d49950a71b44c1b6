#pragma once
// Sound synthesis for the game's clips. Every clip the game plays is made here, once, from a
// recipe: no recorded samples ship with the game. All generators are deterministic (their
// noise comes from a fixed seed), mono, samples in [-1, 1].
//
// Loops are built so that their end meets their start: every periodic part completes whole
// cycles over the loop's length and the noise is filtered around the loop, so a looping
// source plays without a click at the seam.

#include <cstdint>
#include <vector>

namespace rs::synth {

// Hz of every clip the game makes.
constexpr int kClipRate = 44100;

// A sine of amplitude `amplitude` (s of `seconds`, at `rate` Hz).
std::vector<float> Tone(float hz, float seconds, int rate, float amplitude = 1.0f);

// An engine's running note: a fundamental with harmonics, a half-rate wobble (the uneven
// firing of a four-stroke) and a little combustion noise. Played faster (pitch above 1) it
// revs: every line moves up together.
struct EngineRecipe {
  float fundamental = 56.0f;     ///< Hz at pitch 1; fundamental × seconds must be even
  float seconds = 1.0f;          ///< loop length, s
  std::vector<float> harmonics;  ///< amplitude of harmonic 1, 2, 3, ... (1 = the fundamental)
  float wobble = 0.15f;          ///< [0, 1] depth of the half-rate amplitude wobble
  float noise = 0.08f;           ///< amplitude of the noise relative to the fundamental
  float noiseCutoff = 1800.0f;   ///< Hz, low-pass of the noise
  float peak = 0.8f;             ///< peak amplitude of the result
  uint32_t seed = 1;
};
std::vector<float> EngineLoop(const EngineRecipe& recipe, int rate);

EngineRecipe BikeEngineRecipe();  ///< a single-cylinder bike: bright, uneven
EngineRecipe CarEngineRecipe();   ///< a four-cylinder car: lower and smoother

// A starter motor whining up for about half a second, then the engine catching: 0.8 s.
std::vector<float> Starter(int rate);
// A tyre squeal: a wavering tone over hissing noise. 1 s loop.
std::vector<float> SkidLoop(int rate);
// Metal scraping the road: grinding noise with crackles. 1 s loop.
std::vector<float> ScrapeLoop(int rate);
// A short thump: 0.4 s.
std::vector<float> Impact(int rate);
// The town loudspeaker's music: 120 beats a minute, 16 beats (8 s), a bass line between 41 and
// 83 Hz under a kick, hats, chords and a lead. Loops.
std::vector<float> MusicLoop(int rate);

// Lowest and highest fundamental of the music's bass line (Hz).
constexpr float kMusicBassLowHz = 41.2f;
constexpr float kMusicBassHighHz = 82.41f;

}  // namespace rs::synth
