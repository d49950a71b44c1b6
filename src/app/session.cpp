/*
 * Runs one game from start to exit code. Start opens the store, installs the subsystems, picks the
 * script and loads the first scene; Step then advances one frame at a time until it returns false,
 * and Finish writes the dump, prints the reports and saves. RunSession ties these together for
 * headless runs, hands windowed ones to RunWindowed and sends exceptions to Fault. Run length,
 * script and store flushing all follow the replay director's live clock, not game time, so
 * watching a kept ride does not disturb them.
 */
#include "app/session.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "app/demo.h"
#include "app/quit_signals.h"
#include "app/subsystems.h"
#include "app/window_loop.h"
#include "core/log.h"
#include "core/money.h"
#include "core/random.h"
#include "platform/audio.h"
#include "platform/audio/synth/game_clips.h"
#include "platform/dump.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/time.h"
#include "records/replay_director.h"
#include "records/state_hash.h"
#include "world/scenes.h"

namespace rs {

void RegisterCoreDumpFields() {
  StateDump& d = StateDump::Get();
  d.Add("time", [] { return Json(Time::time); });
  d.Add("scene", [] {
    Scene* s = Scene::Active();
    return s ? Json(s->name()) : Json(nullptr);
  });
  d.Add("timeScale", [] { return Json(Time::timeScale); });
  d.Add("volume", [] { return Json(AudioListener::volume); });
  d.Add("store", [] {
    Json out = Json::object();
    for (const auto& [key, value] : KeyValueStore::Get().values()) {
      if (const int32_t* i = std::get_if<int32_t>(&value))
        out[key] = *i;
      else
        out[key] = std::get<std::string>(value);
    }
    return out;
  });
  d.Add("stateHash", [] {
    // Sixteen hex digits for 64 bits, plus the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(PlayStateHash(Scene::Active())));
    return Json(hex);
  });
  d.Add("log", [] {
    Json out = Json::array();
    for (const LogLine& l : Log::Lines())
      out.push_back({{"level", LogLevelName(l.level)}, {"text", l.text}});
    return out;
  });
}

Session::Session(Options options) : options_(std::move(options)) {}

// Also covers the runs that never reach Finish, such as a failed Start or a fault. The current
// store is cleared here because store_ itself is destroyed only after this body, and the global
// must not outlive it.
Session::~Session() {
  SceneManager::Get().Unload();
  ReplayDirector::Get().Uninstall();
  KeyValueStore::SetCurrent(nullptr);
}

// The order matters: the loop must exist before subsystems add hooks to it, and the store must be
// current before them because InstallRecords reads its path and InstallRendering its graphics
// options. The scene loads last, when all of these are in place. A nonzero result is the exit
// code.
int Session::Start() {
  Time::Reset();
  loop_ = std::make_unique<FrameLoop>();
  loop_->headless = options_.headless;
  SetMoneyLocale(options_.locale.empty() ? DeviceLocaleTag() : options_.locale);
  Random::Seed(options_.seed);

  const std::string dir =
      options_.dataDir.empty() ? SystemServices::SaveFolder() : options_.dataDir;
  store_ = KeyValueStore::Open(dir + "/save.db");
  KeyValueStore::SetCurrent(store_.get());
  SceneManager& scenes = SceneManager::Get();

  RegisterCoreDumpFields();
  RegisterGameScenes();
  InstallSubsystems(*this);

  // A script file wins over the built-in demo when both are given, though the demo report further
  // down is still made.
  if (options_.demo && options_.script.empty()) {
    script_ = std::make_unique<ScriptPlayer>(ParseScript(DemoScript()));
    // The demo rides in the town unless another scene was asked for.
    if (!options_.sceneSet) options_.scene = "Game";
  } else if (!options_.script.empty()) {
    Script s = LoadScript(options_.script);
    if (!s.error.empty()) {
      std::fprintf(stderr, "rodasolta: %s: %s\n", options_.script.c_str(), s.error.c_str());
      return 2;
    }
    script_ = std::make_unique<ScriptPlayer>(std::move(s));
  }
  ChooseRunLength();

  if (!scenes.Has(options_.scene)) {
    std::string known;
    for (const auto& n : scenes.Names()) known += " " + n;
    std::fprintf(stderr, "rodasolta: no scene named '%s' (known:%s)\n", options_.scene.c_str(),
                 known.c_str());
    return 2;
  }
  scenes.LoadNow(options_.scene);
  if (options_.demo) {
    demo_ = std::make_unique<DemoReporter>();
    moneyAtStart_ = KeyValueStore::Get().GetInt("Money", 0);
  }
  return 0;
}

// An explicit length comes first, then the script's end plus a second: a last action at 12.5 s
// gives 13.5 s. Needs loop_ and script_ to be set already.
void Session::ChooseRunLength() {
  if (options_.seconds)
    runSeconds_ = *options_.seconds;
  else if (script_)
    runSeconds_ = script_->script().endTime() + 1.0;
  else if (loop_->headless)
    runSeconds_ = kHeadlessSeconds;
  else
    runSeconds_ = std::numeric_limits<double>::infinity();  // until the player quits
  if (loop_->headless && !options_.seconds && !script_)
    std::printf("rodasolta: running headless for %g s (--seconds S or a script sets how long)\n",
                runSeconds_);
}

void Session::FallBackToHeadless() {
  if (loop_->headless) return;
  loop_->headless = true;
  // The length chosen for a window may be infinite, which a run that no player can close would
  // never reach.
  ChooseRunLength();
}

// False means the run is over, for whatever reason; exitCode_ tells a script failure from an
// ordinary end.
bool Session::Step(float dt) {
  if (quitRequested_ || QuitSignalled() || exitCode_ != 0) return false;
  // A watched ride runs on its own kept clock; the run and its script keep the player's.
  ReplayDirector& replay = ReplayDirector::Get();
  // Without the tolerance, many added frame times that fall just short of the limit would cost one
  // extra frame.
  if (replay.LiveRealtime() >= runSeconds_ - 1e-9) return false;
  RunUnseenReplayFrames();
  // The director may replace the frame time, so this has to come before the frame, and each frame
  // it prepares is closed by AfterFrame.
  dt = replay.BeforeFrame(dt);
  if (script_) {
    if (!script_->RunDue(replay.LiveRealtime())) {
      std::fprintf(stderr, "rodasolta: script %s: %s\n",
                   options_.script.empty() ? "(demo)" : options_.script.c_str(),
                   script_->error().c_str());
      exitCode_ = 2;
      return false;
    }
    if (script_->quit()) return false;
  }
  // Timing starts after the script has run, so the cost of its actions, such as writing a dump,
  // stays out of the statistics.
  const auto t0 = std::chrono::steady_clock::now();
  loop_->Frame(dt);
  replay.AfterFrame();
  const auto t1 = std::chrono::steady_clock::now();
  costs_.Add(std::chrono::duration<double, std::milli>(t1 - t0).count());
  if (demo_) demo_->Observe(Time::time);
  store_->FlushIfDue(replay.LiveRealtime());
  return true;
}

void Session::RunUnseenReplayFrames() {
  ReplayDirector& replay = ReplayDirector::Get();
  const int n = replay.UnseenFramesDue();
  if (n == 0) return;
  const bool headless = loop_->headless;
  loop_->headless = true;  // nothing drawn
  for (int i = 0; i < n; ++i) {
    const float dt = replay.BeforeFrame(0.0f);  // no real time passes for the player
    // The ride can end partway through the batch; stopping here keeps a frame that belongs to no
    // ride from being run.
    if (!replay.watching()) break;
    loop_->Frame(dt);
    replay.AfterFrame();
  }
  loop_->headless = headless;
}

int Session::Fault(const std::string& what) {
  Log::Error("a fault stopped the game: " + what);
  // A fault before the store was opened has no progress to lose and counts as saved.
  const bool saved = !store_ || store_->Save();
  std::fprintf(stderr, "rodasolta: a fault stopped the game: %s; %s\n", what.c_str(),
               saved ? "the progress so far is saved" : "saving the progress failed too");
  return 3;
}

int RunSession(Session& session) {
  try {
    // A failed Start returns its code directly, skipping Finish, so no dump or report is written
    // for it.
    if (int code = session.Start(); code != 0) return code;
    if (!session.options().headless) return RunWindowed(session);
    while (session.Step(session.options().frameDt)) {
    }
    return session.Finish();
  } catch (const std::exception& e) {
    return session.Fault(e.what());
  } catch (...) {
    return session.Fault("an unknown exception");
  }
}

int Session::Finish() {
  // Comes before the scene is unloaded because dump fields read the active scene. A failed write
  // gives exit code 1 but does not hide an earlier failure code.
  if (!options_.dump.empty() && !StateDump::Get().Write(options_.dump).empty() && exitCode_ == 0)
    exitCode_ = 1;
  if (options_.stats && costs_.count() > 0) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("frames: %zu\n", costs_.count());
    std::printf("frame cost median: %.3f ms\n", costs_.Percentile(0.5));
    std::printf("frame cost p99: %.3f ms\n", costs_.Percentile(0.99));
    // Linux reports ru_maxrss in kilobytes, so 204800 prints as 200.0 MB.
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::printf("sound clips synthesised in: %.1f ms\n", GameClips::Get().synthesisMs);
  }
  if (options_.demo) {
    Scene* scene = Scene::Active();
    std::printf("demo: %zu frames, %.2f s of game time in scene '%s', %zu objects, money R$ %s\n",
                costs_.count(), Time::time, scene ? scene->name().c_str() : "none",
                scene ? scene->objects().size() : size_t(0),
                FormatMoney(KeyValueStore::Get().GetInt("Money", 0)).c_str());
    if (demo_) demo_->PrintSummary(moneyAtStart_, KeyValueStore::Get().GetInt("Money", 0));
  }
  SceneManager::Get().Unload();
  ReplayDirector::Get().Uninstall();
  // Saving after the unload means anything written to the store while the scene is torn down is
  // kept as well.
  if (store_) store_->Save();
  return exitCode_;
}

}  // namespace rs
