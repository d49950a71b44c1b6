#include "platform/audio/synth/game_clips.h"

#include <chrono>

#include "platform/audio.h"
#include "platform/audio/synth/synth.h"

namespace rs {

const GameClips& GameClips::Get() {
  static const GameClips clips = [] {
    const auto start = std::chrono::steady_clock::now();
    const int rate = synth::kClipRate;
    auto make = [rate](const char* name, std::vector<float> samples) {
      return std::shared_ptr<const AudioClip>(AudioClip::Create(name, std::move(samples), rate, 1));
    };
    GameClips c;
    c.bikeEngine = make("bike engine", synth::EngineLoop(synth::BikeEngineRecipe(), rate));
    c.carEngine = make("car engine", synth::EngineLoop(synth::CarEngineRecipe(), rate));
    c.starter = make("starter", synth::Starter(rate));
    c.skid = make("skid", synth::SkidLoop(rate));
    c.scrape = make("scrape", synth::ScrapeLoop(rate));
    c.impact = make("impact", synth::Impact(rate));
    c.music = make("music", synth::MusicLoop(rate));
    c.synthesisMs =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    return c;
  }();
  return clips;
}

}  // namespace rs
