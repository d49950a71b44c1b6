/*
 * Builds the whole set of clips on the first call and hands out the same set afterwards. Eight
 * jobs are started first and compute bare samples; the calling thread then collects the results
 * and wraps them as clips. That first call therefore blocks until the slowest job is done.
 */
#include "platform/audio/synth/game_clips.h"

#include <chrono>
#include <future>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/synth/synth.h"

namespace rs {

const GameClips& GameClips::Get() {
  // The language runs this initialiser once, and other threads that call meanwhile wait for it. If
  // it throws, the next call tries again.
  static const GameClips clips = [] {
    const auto start = std::chrono::steady_clock::now();
    const int rate = synth::kClipRate;
    auto make = [rate](const char* name, std::vector<float> samples) {
      return std::shared_ptr<const AudioClip>(AudioClip::Create(name, std::move(samples), rate, 1));
    };
    // Each clip is made from its recipe alone, so they are made side by side on worker
    // threads; the clips themselves (and any error in the log) are made here.
    using Samples = std::vector<float>;
    // Without launch::async the library may defer a job until get(), and the clips would then be
    // made one after another.
    auto later = [](auto&& f) {
      return std::async(std::launch::async, std::forward<decltype(f)>(f));
    };
    auto bikeLoops = later([rate] {
      Samples loop = synth::EngineLoop(synth::BikeEngineRecipe(), rate);
      // The starter takes the finished running loop as input, so both share one job, and loop is
      // moved out only after this call.
      Samples starter = synth::Starter(synth::StarterRecipe{}, loop, rate);
      return std::pair{std::move(loop), std::move(starter)};
    });
    auto carLoops = later([rate] {
      Samples loop = synth::EngineLoop(synth::CarEngineRecipe(), rate);
      // A four's starter: a heavier motor, four compressions in the time the single makes one.
      const synth::StarterRecipe four{140.0f, 250.0f, 30.0f, 55.0f};
      Samples starter = synth::Starter(four, loop, rate);
      return std::pair{std::move(loop), std::move(starter)};
    });
    auto overrun = later([rate] { return synth::EngineLoop(synth::BikeOverrunRecipe(), rate); });
    auto idle = later([rate] { return synth::EngineLoop(synth::BikeIdleRecipe(), rate); });
    auto revving = later([rate] { return synth::EngineLoop(synth::BikeRevRecipe(), rate); });
    auto wind = later([rate] { return synth::WindLoop(rate); });
    auto road = later([rate] {
      return std::tuple{synth::SkidLoop(rate), synth::ScrapeLoop(rate), synth::Impact(rate)};
    });
    auto music = later([rate] { return synth::MusicLoop(rate); });

    GameClips c;
    // The jobs were all launched above, so the order of the get() calls does not hold any of them
    // back. Each get() rethrows what its job threw and may be called only once.
    auto [bike, bikeStarter] = bikeLoops.get();
    c.bikeEngine = make("bike engine", std::move(bike));
    c.starter = make("starter", std::move(bikeStarter));
    auto [car, carStarter] = carLoops.get();
    c.carEngine = make("car engine", std::move(car));
    c.carStarter = make("car starter", std::move(carStarter));
    c.bikeOverrun = make("bike overrun", overrun.get());
    c.bikeIdle = make("bike idle", idle.get());
    c.bikeRevving = make("bike revving", revving.get());
    c.wind = make("wind", wind.get());
    auto [skid, scrape, impact] = road.get();
    c.skid = make("skid", std::move(skid));
    c.scrape = make("scrape", std::move(scrape));
    c.impact = make("impact", std::move(impact));
    c.music = make("music", music.get());
    // Elapsed time from before the first job to after the last clip, not the sum of the jobs' own
    // times.
    c.synthesisMs =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    return c;
  }();
  return clips;
}

}  // namespace rs
