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

// An engine's running note, built from its firing: one pressure pulse per firing (for a
// four-stroke single, one per two turns of the crank) with a little cycle-to-cycle spread in
// timing and strength, each pulse a short decaying burst rung through the exhaust's
// resonances and pipe echo, over the valve train's ticking and the intake's hiss. The firing
// rate is the strongest line. Played faster (pitch above 1) it revs: every line moves up
// together.
struct EngineRecipe {
  struct Resonance {
    float hz;    ///< centre of the band
    float q;     ///< sharpness: centre over bandwidth
    float gain;  ///< share of the firing pulses sent through it
  };
  float fundamental = 56.0f;       ///< firing rate in Hz at pitch 1; × seconds must be whole
  float seconds = 1.0f;            ///< loop length, s
  float jitter = 0.02f;            ///< spread of a firing's timing, fraction of its interval
  float strength = 0.1f;           ///< spread of a firing's strength, fraction
  float pulseWidth = 0.4f;         ///< length of the main pressure pulse, fraction of an interval
  float burst = 0.5f;              ///< combustion noise in each pulse: higher is harder, rougher
  float burstDecay = 90.0f;        ///< per second, how fast each burst dies
  float drive = 0.0f;              ///< soft clipping of the result: higher is harder (0: none)
  std::vector<Resonance> exhaust;  ///< the exhaust's resonant bands
  float pipeEcho = 0.003f;         ///< s, the pipe's echo delay (0: none)
  float pipeFeedback = 0.4f;       ///< each echo's share of the last
  float mechanical = 0.05f;        ///< valve-train and chain noise, relative to the pulses
  float intake = 0.05f;            ///< intake hiss, relative to the pulses
  float misfire = 0.0f;            ///< share of firings that burn weakly (idle, overrun)
  float afterfire = 0.0f;          ///< loudness of the pops in the pipe on a closed throttle
  float afterfireChance = 0.0f;    ///< share of cycles followed by a pop
  float toneHz = 0.0f;             ///< a final low-pass, darker for lower values (0: none)
  float peak = 0.8f;               ///< peak amplitude of the result
  uint32_t seed = 1;
};
std::vector<float> EngineLoop(const EngineRecipe& recipe, int rate);

EngineRecipe BikeEngineRecipe();   ///< a single-cylinder bike on the throttle: hard, uneven
EngineRecipe BikeOverrunRecipe();  ///< the same engine with the throttle shut: soft, popping
EngineRecipe BikeIdleRecipe();     ///< ticking over at rest: lumpy, the valves clattering
EngineRecipe BikeRevRecipe();      ///< revved with the clutch in: even, sharp, intake honk
EngineRecipe CarEngineRecipe();    ///< a four-cylinder car: lower and smoother

// A starter motor whining up for about half a second, then the engine catching: 0.8 s.
// The bike's by default (into its loop); the recipe sets the motor's whine, the cranking's chug and
// the catch, and `running` is the loop the engine swells into.
struct StarterRecipe {
  float whineFromHz = 180.0f;  ///< the motor's whine as it starts to turn
  float whineToHz = 320.0f;    ///< and once spun up
  float chugHz = 12.0f;        ///< compressions a second while cranking
  float catchHz = 70.0f;       ///< the first firings' thump
};
std::vector<float> Starter(const StarterRecipe& recipe, const std::vector<float>& running,
                           int rate);
// Wind past a rider's helmet: a low rumble and a broad rush with a faint whistle, gusting.
// 2 s loop; pitch it up a little with speed.
std::vector<float> WindLoop(int rate);
// A tyre skid: the tread's inharmonic squeal, its pitch wandering and its loudness chattering
// as the rubber sticks and slips, over the hiss of rubber on asphalt. 1 s loop.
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
