// rodasolta-soak: the game played headless by a seeded monkey for as long as asked.
//   rodasolta-soak [--seconds S | --game-seconds S] [--seed N] [--scene NAME] [--max-growth MB]
//                  [--tour-gap S]
// --seconds counts frames (real time), --game-seconds the game's own clock, which stands still
// while the game is paused or the drone flies (then the run stops at 4 x S of real time).
// Between stretches of the monkey's play (--tour-gap s of real time, 0 for none), a tour of
// errands opens and leaves every screen (soak/tour.h).
// Fails (exit 1) on a crash-worthy fault: a pose that is not a number, a state the player
// cannot leave, a fault escaping a frame, or heap growth above --max-growth MB per game hour.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "app/checked_number.h"
#include "app/session.h"
#include "core/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "soak/monkey.h"
#include "soak/tour.h"
#include "soak/watch.h"

namespace {

constexpr double kShortestJudged = 600.0;  // s of game time after the warm-up

struct SoakOptions {
  double seconds = 600.0;    // s of real (frame) time to run
  double gameSeconds = 0.0;  // s of game time to run, when set
  double seed = 1.0;
  double maxGrowth = 2.0;  // MB per game hour
  double tourGap = 40.0;   // s of real time between two errands
  std::string scene = "Game";
};

bool Parse(int argc, char** argv, SoakOptions& o) {
  const std::map<std::string, std::pair<double*, rs::NumberRange>> numbers = {
      {"--seconds", {&o.seconds, {1.0, 1e6}}},
      {"--game-seconds", {&o.gameSeconds, {0.0, 1e6}}},
      {"--seed", {&o.seed, {0.0, 4294967295.0, true}}},
      {"--max-growth", {&o.maxGrowth, {0.0, 1e6}}},
      {"--tour-gap", {&o.tourGap, {0.0, 1e6}}},
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "soak: %s needs a value\n", a.c_str());
      return false;
    }
    const std::string v = argv[++i];
    if (a == "--scene") {
      o.scene = v;
    } else if (auto it = numbers.find(a); it != numbers.end()) {
      if (rs::ReadNumber(v, it->second.second, *it->second.first) != rs::NumberCheck::Ok) {
        std::fprintf(stderr, "soak: %s must be %s, not '%s'\n", a.c_str(),
                     rs::DescribeRange(it->second.second).c_str(), v.c_str());
        return false;
      }
    } else {
      std::fprintf(stderr, "soak: unknown option '%s'\n", a.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace rs;
  SoakOptions so;
  if (!Parse(argc, argv, so)) return 2;
  setenv("ALSOFT_DRIVERS", "null", 0);
  const auto data =
      std::filesystem::temp_directory_path() / ("rs-soak-" + std::to_string(getpid()));
  Options o;
  o.headless = true;
  o.scene = so.scene;
  o.sceneSet = true;
  o.seconds = so.gameSeconds > 0.0 ? 4.0 * so.gameSeconds : so.seconds;
  const double span = so.gameSeconds > 0.0 ? so.gameSeconds : so.seconds;  // about, in game time
  o.seed = uint64_t(so.seed);
  o.dataDir = data.string();
  o.extra["pictures-dir"] = (data / "pictures").string();  // never the player's own pictures
  Log::SetEcho(false);

  int code = 0;
  Monkey monkey(o.seed, o.width, o.height);
  SoakWatch watch;
  SoakTour tour(
      o.seed, so.tourGap > 0.0 ? so.tourGap : 1e12,
      [&watch](const std::string& kind, const std::string& what) { watch.Report(kind, what); });
  bool touring = false;
  // The first minutes fill pools and caches; growth is judged over what comes after, and
  // only over a stretch long enough that one late allocation does not read as a trend.
  watch.warmUp = std::min(300.0, span / 4.0);
  const bool judgeGrowth = span - watch.warmUp >= kShortestJudged;
  int64_t frames = 0;
  int64_t errors = 0;
  size_t logSeen = 0;
  std::string firstError;
  {
    Session session(o);
    if (int start = session.Start(); start != 0) return start;
    Scene* scene = nullptr;
    double nextReport = 600.0;
    try {
      for (;; ++frames) {
        Scene* active = Scene::Active();
        if (active != scene) {  // a new scene: what was held belonged to the old one
          monkey.LetGo();
          scene = active;
        }
        if (scene) {
          const bool errand = tour.Act(*scene, Time::realtimeSinceStartup);
          if (errand && !touring) monkey.LetGo();  // hands off while the errand runs
          touring = errand;
          if (!errand) monkey.Act(*scene, Time::realtimeSinceStartup);
          // The heap is read in the town between errands: the menu holds far less.
          if (frames % 6 == 0)
            watch.Check(*scene, Time::realtimeSinceStartup, Time::time,
                        !errand && scene->name() == so.scene);
        }
        if (!session.Step(o.frameDt)) break;
        if (so.gameSeconds > 0.0 && Time::time >= so.gameSeconds) break;
        // The kept log is bounded, so count what it gained since the last look.
        const auto& lines = Log::Lines();
        if (lines.size() < logSeen) logSeen = 0;
        for (; logSeen < lines.size(); ++logSeen) {
          if (lines[logSeen].level != LogLevel::Error) continue;
          if (errors++ == 0) firstError = lines[logSeen].text;
        }
        if (Time::realtimeSinceStartup >= nextReport) {
          std::printf("soak %6.0f s: heap %.1f MB, resident %.1f MB, %lld actions\n",
                      Time::realtimeSinceStartup, SoakWatch::HeapMB(), SoakWatch::ResidentMB(),
                      (long long)monkey.actions());
          std::fflush(stdout);
          nextReport += 600.0;
        }
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "soak: a fault escaped a frame: %s\n", e.what());
      code = 1;
    }
    monkey.LetGo();
    session.Finish();
  }
  std::filesystem::remove_all(data);

  const double growth = watch.HeapGrowthPerHour();
  std::printf(
      "soak: seed %llu, %.0f s of game time (%lld frames), %lld monkey actions, the rider "
      "went %.0f m (the bikes alone %.0f m), %lld checks, %zu fault(s), %lld error line(s) in "
      "the log\n",
      (unsigned long long)o.seed, Time::time, (long long)frames, (long long)monkey.actions(),
      watch.walked(), watch.travelled(), (long long)watch.checks(), watch.faults().size(),
      (long long)errors);
  std::printf("soak: heap %.2f MB -> %.2f MB, %+.2f MB per game hour (%s)\n", watch.heapAtStart(),
              watch.heapAtEnd(), growth,
              judgeGrowth ? ("bound " + std::to_string(so.maxGrowth).substr(0, 4)).c_str()
                          : "too short a run to judge");
  std::printf("soak: %lld errands: %s\n", (long long)tour.errands(), tour.Summary().c_str());
  if (!firstError.empty()) std::printf("soak: first error in the log: %s\n", firstError.c_str());
  for (const std::string& f : watch.faults()) std::fprintf(stderr, "soak: FAULT %s\n", f.c_str());
  if (!watch.faults().empty()) code = 1;
  if (judgeGrowth && growth > so.maxGrowth) {
    std::fprintf(stderr, "soak: FAULT memory grows %.2f MB per game hour, above %.1f\n", growth,
                 so.maxGrowth);
    code = 1;
  }
  return code;
}
