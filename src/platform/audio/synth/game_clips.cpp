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
    std::vector<float> bike = synth::EngineLoop(synth::BikeEngineRecipe(), rate);
    std::vector<float> car = synth::EngineLoop(synth::CarEngineRecipe(), rate);
    c.starter = make("starter", synth::Starter(synth::StarterRecipe{}, bike, rate));
    // A four's starter: a heavier motor, four compressions in the time the single makes one.
    const synth::StarterRecipe four{140.0f, 250.0f, 30.0f, 55.0f};
    c.carStarter = make("car starter", synth::Starter(four, car, rate));
    c.bikeEngine = make("bike engine", std::move(bike));
    c.bikeOverrun = make("bike overrun", synth::EngineLoop(synth::BikeOverrunRecipe(), rate));
    c.bikeIdle = make("bike idle", synth::EngineLoop(synth::BikeIdleRecipe(), rate));
    c.bikeRevving = make("bike revving", synth::EngineLoop(synth::BikeRevRecipe(), rate));
    c.carEngine = make("car engine", std::move(car));
    c.wind = make("wind", synth::WindLoop(rate));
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
