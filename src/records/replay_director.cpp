/*
 * Keeps the rides of the play scene and plays them back through the same frame loop. On a live
 * frame BeforeFrame opens a frame in writer_, FilterInput and the script verbs add to it, and
 * AfterFrame closes it; leaving the scene packs the result. Watch puts a ride in pending_, and the
 * next BeforeFrame swaps the store, clock, random state and scene for the kept ones, then feeds
 * each frame's time, actions and events from the reader. End puts the player's game back. Calls
 * must keep the order BeforeFrame, FilterInput, AfterFrame.
 */
#include "records/replay_director.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/log.h"
#include "core/random.h"
#include "platform/audio.h"
#include "platform/automation.h"
#include "platform/engine_state.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "records/replay_viewer.h"
#include "records/state_hash.h"

namespace rs {

namespace {

constexpr size_t kRideReserve = 256 * 1024;  // bytes of frames kept without growing
constexpr double kLiveTick = 1.0 / 1024.0;   // s, the kept live frame time's step

// Set up for its side effect while statics are initialized. The hook reaches the director when a
// scene loads, and captures nothing until the director is installed.
[[maybe_unused]] const bool kCaptureBeforeBuild =
    EngineState::OnSceneLoad([] { ReplayDirector::Get().CaptureBuildState(); });

// The saved handlers of the script verbs a ride keeps.
struct Verbs {
  decltype(ScriptHandlers::press) press;
  decltype(ScriptHandlers::tap) tap;
  decltype(ScriptHandlers::tapLabel) tapLabel;
  decltype(ScriptHandlers::joystick) joystick;
  decltype(ScriptHandlers::droneJoystick) droneJoystick;
  decltype(ScriptHandlers::type) type;
};
Verbs& Original() {
  static Verbs verbs;
  return verbs;
}

// Calls the saved handler, not its wrapper. Empty text means the verb acted; anything else is the
// reason it didn't, as when no handler was set.
std::string Run(const ReplayAction& a) {
  const Verbs& v = Original();
  switch (a.kind) {
    case ReplayAction::Press:
    case ReplayAction::Release:
      return v.press ? v.press(a.name, a.kind == ReplayAction::Press) : "no press";
    case ReplayAction::Tap:
      return v.tap ? v.tap(a.name) : "no tap";
    case ReplayAction::TapLabel:
      return v.tapLabel ? v.tapLabel(a.text) : "no tap-label";
    case ReplayAction::Joystick:
      return v.joystick ? v.joystick(a.x, a.y) : "no joystick";
    case ReplayAction::DroneJoystick:
      return v.droneJoystick ? v.droneJoystick(a.x, a.y) : "no drone joystick";
    case ReplayAction::Type:
      return v.type ? v.type(a.name, a.text) : "no type";
    case ReplayAction::kCount:
      break;
  }
  return "an unknown action";
}

}  // namespace

// The watched ride.
struct ReplayDirector::Player {
  // Owns the stream that reader views, so it must stay in place while the reader is in use.
  Replay ride;
  ReplayFrameReader reader{{}};
  std::unique_ptr<KeyValueStore> store;  // the kept store, standing in for the player's
  std::vector<ReplayAction> actions;
  std::vector<InputEvent> events;
  uint32_t unseenUntil = 0;  // frames run before the watched part
  double shown = 0.0;        // s of the ride run so far
  bool frameOpen = false;
};

// What the player's own game was when watching began.
struct ReplayDirector::Live {
  KeyValueStore* store = nullptr;
  std::string scene;
  double time = 0.0, realtime = 0.0;
  uint64_t frameCount = 0;
  double watchedReal = 0.0;  // s of real time spent watching
};

ReplayDirector& ReplayDirector::Get() {
  static ReplayDirector director;
  return director;
}

std::string ReplayDirector::FileName(Slot slot) {
  return slot == Slot::LastRide ? "replays/ultimo-passeio.rsreplay"
                                : "replays/grau-recorde.rsreplay";
}

void ReplayDirector::Install(FrameLoop& loop, const std::string& dataDir, bool liveClock) {
  Uninstall();
  loop_ = &loop;
  dataDir_ = dataDir;
  liveClock_ = liveClock;
  installed_ = true;
  // The scene manager lives as long as the process: its hooks are added once.
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    SceneManager& scenes = SceneManager::Get();
    scenes.afterLoad.push_back([](Scene& scene) { Get().SceneBuilt(scene); });
    scenes.beforeUnload.push_back([] { Get().SceneLeaving(); });
  }
  Input::SetFrameFilter([this](std::vector<InputEvent>& events) { FilterInput(events); });
  // The viewer's view for the drawing (the last of the frame's hooks before it), and the
  // ride's camera back first thing in the next frame.
  loop.hooks.lateFrame.push_back([](Scene&) { ReplayViewer::PlaceCamera(); });
  loop.hooks.events.insert(loop.hooks.events.begin(), [] { ReplayViewer::GiveBackCamera(); });
  WrapScriptVerbs();
}

void ReplayDirector::Uninstall() {
  if (!installed_) return;
  installed_ = false;
  Input::SetFrameFilter(nullptr);
  // The scene manager's hooks are dropped with the session's scenes; the script verbs keep
  // their wrappers, which pass straight through once nothing is kept or watched.
  writer_.reset();
  pending_.reset();
  stopRequested_ = false;
  ReplayViewer::ForgetCamera();  // its scene is gone
  // The current store belongs to player_, so the player's own must be put back before player_ is
  // freed.
  if (player_ && live_) KeyValueStore::SetCurrent(live_->store);
  player_.reset();
  live_.reset();
  keptInMemory_[0].reset();
  keptInMemory_[1].reset();
  message_.clear();
  loop_ = nullptr;
}

void ReplayDirector::WrapScriptVerbs() {
  ScriptHandlers& h = Automation();
  Verbs& v = Original();
  // Wrapped once per process: the wrappers find the director through Get().
  static bool wrapped = false;
  if (wrapped && v.press) return;
  wrapped = true;
  // Saved before the handlers are replaced: Run calls these, and calling the wrappers there would
  // loop.
  v = Verbs{h.press, h.tap, h.tapLabel, h.joystick, h.droneJoystick, h.type};
  // A verb from the player's script is kept with the frame it acts in; while a ride is
  // watched, only the kept ride's own verbs reach the game.
  auto act = [](const ReplayAction& a) -> std::string {
    ReplayDirector& d = Get();
    // A script verb during watching is dropped, but gets the empty answer of one that acted.
    if (d.watching() && !d.applyingKept_) return {};
    const std::string result = Run(a);
    if (result.empty() && d.writer_ && !d.watching()) d.writer_->Action(a);
    return result;
  };
  if (v.press)
    h.press = [act](const std::string& name, bool down) {
      return act({down ? ReplayAction::Press : ReplayAction::Release, name, {}, 0.0f, 0.0f});
    };
  if (v.tap)
    h.tap = [act](const std::string& name) {
      return act({ReplayAction::Tap, name, {}, 0.0f, 0.0f});
    };
  if (v.tapLabel)
    h.tapLabel = [act](const std::string& text) {
      return act({ReplayAction::TapLabel, {}, text, 0.0f, 0.0f});
    };
  if (v.joystick)
    h.joystick = [act](float x, float y) { return act({ReplayAction::Joystick, {}, {}, x, y}); };
  if (v.droneJoystick)
    h.droneJoystick = [act](float x, float y) {
      return act({ReplayAction::DroneJoystick, {}, {}, x, y});
    };
  if (v.type)
    h.type = [act](const std::string& name, const std::string& text) {
      return act({ReplayAction::Type, name, text, 0.0f, 0.0f});
    };
}

void ReplayDirector::CaptureBuildState() {
  if (!installed_) return;
  // Taken at every scene load while installed, before the build can draw random numbers or change
  // the store. The scene's name is left for SceneBuilt, which uses the capture if it is the play
  // scene.
  ReplayStart s;
  s.seed = Random::Checkpoint();
  s.time = Time::time;
  s.fixedTime = Time::fixedTime;
  s.realtime = Time::realtimeSinceStartup;
  s.frameCount = Time::frameCount;
  s.deltaTime = Time::deltaTime;
  s.unscaledDeltaTime = Time::unscaledDeltaTime;
  s.timeScale = Time::timeScale;
  s.volume = AudioListener::volume;
  s.accumulator = loop_ ? loop_->accumulator() : 0.0;
  const Vec2 screen = Canvas::screenSize();
  s.screenWidth = int(screen.x);
  s.screenHeight = int(screen.y);
  for (const auto& [key, value] : KeyValueStore::Get().values()) s.store.emplace_back(key, value);
  built_ = std::move(s);
}

void ReplayDirector::SceneBuilt(Scene& scene) {
  if (!installed_) return;
  if (watching()) {
    AddReplayViewer(scene, player_->ride.title);
    return;
  }
  if (scene.name() != kRideScene) return;
  rideStart_ = built_;
  rideStart_.scene = scene.name();
  writer_ = std::make_unique<ReplayFrameWriter>(kRideReserve);
  // Time left over from an earlier ride would change this one's first frame.
  carried_ = 0.0;
}

// Runs before a scene is unloaded, before a ride is watched, and when a ride gets too long. It
// ends the keeping, so a second call does nothing until SceneBuilt makes a new writer.
void ReplayDirector::SceneLeaving() {
  if (!installed_ || !writer_ || watching()) return;
  // A scene goes at the end of a frame, after all of its work: that frame is whole.
  if (auto ride = CurrentRide("Último passeio", 0.0)) {
    ride->watchFrom = std::max(0.0, ride->seconds - kWatchLast);
    Keep(Slot::LastRide, *ride);
  }
  writer_.reset();
}

std::optional<Replay> ReplayDirector::CurrentRide(const std::string& title,
                                                  double watchFrom) const {
  if (!writer_) return std::nullopt;
  // A copy with an open frame closed, so it can be taken in mid-frame while the ride goes on. No
  // frames means no ride.
  ReplayFrameWriter::Stream stream = writer_->Snapshot();
  if (stream.frames == 0) return std::nullopt;
  Replay r;
  r.build = ReplayGameBuild();
  r.title = title;
  r.watchFrom = std::clamp(watchFrom, 0.0, stream.seconds);
  r.seconds = stream.seconds;
  r.frames = stream.frames;
  r.start = rideStart_;
  r.stream = std::move(stream.bytes);
  return r;
}

void ReplayDirector::KeepRecordRide(double wheelieSeconds) {
  if (!writer_ || watching()) return;
  if (auto ride = CurrentRide("Grau recorde", 0.0)) {
    // Counts back from now: with 100 s ridden and a wheelie of 8 s, watching starts kRecordLeadIn
    // before 92 s, or at 0 if that is negative.
    ride->watchFrom = std::max(0.0, ride->seconds - wheelieSeconds - kRecordLeadIn);
    Keep(Slot::RecordWheelie, *ride);
  }
}

void ReplayDirector::Keep(Slot slot, const Replay& ride) {
  const std::string bytes = EncodeReplay(ride);
  if (bytes.empty()) {
    Log::Warning("a ride could not be packed to be kept");
    return;
  }
  if (dataDir_.empty()) {
    keptInMemory_[int(slot)] = bytes;
    return;
  }
  const std::filesystem::path file = std::filesystem::path(dataDir_) / FileName(slot);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (const std::string error = WriteWholeFile(file.string(), bytes); !error.empty()) {
    Log::Warning("keeping a ride: " + error);
    keptInMemory_[int(slot)] = bytes;  // at least for this run
  }
}

std::optional<std::string> ReplayDirector::Read(Slot slot) const {
  if (keptInMemory_[int(slot)]) return keptInMemory_[int(slot)];
  if (dataDir_.empty()) return std::nullopt;
  std::ifstream in(std::filesystem::path(dataDir_) / FileName(slot), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool ReplayDirector::HasKept(Slot slot) const {
  // A ride in progress counts as soon as it has a frame, even an open one, as CurrentRide can then
  // make a ride of it.
  if (slot == Slot::LastRide && writer_ && (writer_->frames() > 0 || writer_->open())) return true;
  if (keptInMemory_[int(slot)]) return true;
  std::error_code ec;
  return !dataDir_.empty() &&
         std::filesystem::exists(std::filesystem::path(dataDir_) / FileName(slot), ec);
}

// Empty text means the ride will start, or that one is already being watched; other text is for
// the player.
std::string ReplayDirector::Watch(Slot slot) {
  if (watching()) return {};  // the kept ride's own tap on this button
  // The ride in progress is the last ride; otherwise the one kept when the town was left.
  if (slot == Slot::LastRide) {
    if (auto ride = CurrentRide("Último passeio", 0.0)) {
      ride->watchFrom = std::max(0.0, ride->seconds - kWatchLast);
      return WatchRide(*ride);
    }
  }
  const std::optional<std::string> bytes = Read(slot);
  if (!bytes) return "Nenhum replay guardado ainda.";
  auto read = DecodeReplay(*bytes);
  if (auto* refused = std::get_if<ReplayRefusal>(&read)) {
    Log::Warning("a kept ride was refused: " + refused->detail);
    return refused->message;
  }
  return WatchRide(std::get<Replay>(read));
}

std::string ReplayDirector::WatchRide(const Replay& ride) {
  if (watching()) return {};
  if (ride.build != ReplayGameBuild()) return kReplayOtherBuildText;
  const Vec2 screen = Canvas::screenSize();
  // Kept touches are positions on that screen; on another size they could land on other controls.
  if (ride.start.screenWidth != int(screen.x) || ride.start.screenHeight != int(screen.y))
    return "Este replay foi gravado com outro tamanho de tela.";
  if (!SceneManager::Get().Has(ride.start.scene)) return kReplayDamagedText;
  // Just queued: the swap waits for BeforeFrame, so the scene isn't replaced while a frame is
  // using it.
  pending_ = std::make_unique<Replay>(ride);
  return {};
}

void ReplayDirector::StopWatching() {
  if (player_) stopRequested_ = true;  // between frames, not inside one
  pending_.reset();
}

bool ReplayDirector::Begin() {
  std::unique_ptr<Replay> ride = std::move(pending_);
  Scene* scene = Scene::Active();
  // The ride in progress is kept as the last ride before its scene goes.
  SceneLeaving();

  live_ = std::make_unique<Live>();
  live_->store = &KeyValueStore::Get();
  live_->scene = scene ? scene->name() : std::string(kRideScene);
  live_->time = Time::time;
  live_->realtime = Time::realtimeSinceStartup;
  live_->frameCount = Time::frameCount;
  live_->store->Save();

  player_ = std::make_unique<Player>();
  Player& p = *player_;
  p.ride = std::move(*ride);
  // After the move, as the reader views the stream inside p.ride.
  p.reader = ReplayFrameReader(p.ride.stream);
  // Writes made through the current store during the ride land in this copy, not in the player's
  // own.
  p.store = KeyValueStore::InMemory();
  for (const auto& [key, value] : p.ride.start.store) {
    if (const int32_t* i = std::get_if<int32_t>(&value))
      p.store->SetInt(key, *i);
    else
      p.store->SetString(key, std::get<std::string>(value));
  }
  KeyValueStore::SetCurrent(p.store.get());
  // Turns seconds into frames by the average: 6400 frames in 100 s are 0.015625 s each, so
  // watchFrom 70 gives frame 4480. With uneven frame times this is an estimate.
  const double perFrame = p.ride.frames > 0 ? p.ride.seconds / p.ride.frames : 0.0;
  p.unseenUntil = perFrame > 0.0 ? uint32_t(p.ride.watchFrom / perFrame) : 0;

  const ReplayStart& s = p.ride.start;
  // All of this must be in place before LoadNow, since the scene is built from it.
  Time::time = s.time;
  Time::fixedTime = s.fixedTime;
  Time::realtimeSinceStartup = s.realtime;
  Time::frameCount = s.frameCount;
  Time::deltaTime = s.deltaTime;
  Time::unscaledDeltaTime = s.unscaledDeltaTime;
  Time::timeScale = s.timeScale;
  AudioListener::volume = s.volume;
  if (loop_) {
    loop_->SetAccumulator(s.accumulator);
    loop_->routines().SetClock(Time::time, Time::realtimeSinceStartup, Time::frameCount);
  }
  // Continues from the kept checkpoint; a draw between here and the build would shift every later
  // one.
  Random::Seed(s.seed);
  Input::Reset();
  // player_ is already set, so SceneBuilt adds the viewer instead of starting to keep a new ride.
  SceneManager::Get().LoadNow(s.scene);
  Log::Info("watching a kept ride: " + p.ride.title);
  return true;
}

void ReplayDirector::End(const std::string& message) {
  if (!player_ || !live_) return;
  if (!message.empty()) message_ = message;
  const uint64_t frames = player_->reader.frame();
  KeyValueStore::SetCurrent(live_->store);
  // The clock goes on by the real time spent: 500 s before and 30 s of watching give 530 s, so it
  // doesn't jump back.
  Time::time = live_->time + live_->watchedReal;
  Time::realtimeSinceStartup = live_->realtime + live_->watchedReal;
  Time::frameCount = live_->frameCount + frames;
  Time::timeScale = 1.0f;
  AudioListener::volume = 1.0f;
  if (loop_) {
    loop_->SetAccumulator(0.0);
    loop_->routines().SetClock(Time::time, Time::realtimeSinceStartup, Time::frameCount);
  }
  Input::Reset();
  const std::string scene = live_->scene;
  ReplayViewer::ForgetCamera();  // its scene goes now
  // The kept store goes only after the scene that reads it.
  std::unique_ptr<Player> done = std::move(player_);
  // With player_ empty, the scene loaded next counts as the player's own, and a new ride is
  // started if it is the play scene.
  live_.reset();
  SceneManager::Get().LoadNow(scene);
  done.reset();
}

// Returns the time the frame must run with: the kept one when watching, otherwise the live one,
// rounded down if liveClock_ is set and a ride is being kept. A stop or a start asked for earlier
// is carried out here, between frames.
float ReplayDirector::BeforeFrame(float dt) {
  viewerInput_.clear();
  if (stopRequested_) {
    stopRequested_ = false;
    End({});
  }
  if (pending_) Begin();
  if (player_) {
    Player& p = *player_;
    // Added before Next puts the kept frame time in dt, as this counts real time.
    live_->watchedReal += dt;
    // At the end of the stream dt is still the live time, which the frame then runs with.
    if (!p.reader.Next(dt, p.actions, p.events)) {
      const std::string error = p.reader.error();
      End(error.empty() ? std::string() : kReplayDamagedText);
      return dt;
    }
    p.frameOpen = true;
    applyingKept_ = true;
    for (const ReplayAction& a : p.actions)
      if (const std::string why = Run(a); !why.empty())
        Log::Warning("a kept script action did not act: " + why);
    applyingKept_ = false;
    p.shown += dt;
    return dt;
  }
  if (writer_) {
    if (writer_->seconds() >= kMaxRideSeconds) {
      // The rest of this visit to the scene isn't kept: the writer is gone until the next build.
      SceneLeaving();  // long enough: kept as it stands
      return dt;
    }
    if (liveClock_) {
      // Rounds down to whole steps and carries the rest: 0.0167 s is 17.1 steps, so the frame runs
      // with 17, and about every tenth with 18. The carried rest keeps the ride in step with real
      // time, and the game runs with the same float that is kept.
      carried_ += dt;
      dt = float(std::floor(carried_ / kLiveTick) * kLiveTick);
      carried_ -= dt;
    }
    writer_->BeginFrame(dt);
  }
  return dt;
}

void ReplayDirector::FilterInput(std::vector<InputEvent>& events) {
  if (player_ && player_->frameOpen) {
    viewerInput_.swap(events);  // the player's own input goes to the viewer
    events.clear();
    for (const InputEvent& e : player_->events) events.push_back(e);
    return;
  }
  if (writer_)
    for (const InputEvent& e : events) writer_->Event(e);
}

void ReplayDirector::AfterFrame() {
  if (player_) {
    Player& p = *player_;
    p.frameOpen = false;
    // Present on every kHashEvery-th frame. The hash must be taken at the same point of the frame
    // as when it was kept, which is why both are taken in AfterFrame.
    if (const auto kept = p.reader.hashAfterFrame()) {
      if (PlayStateHash(Scene::Active()) != *kept) {
        Log::Warning("a kept ride parted from its record at frame " +
                     std::to_string(p.reader.frame()));
        End("O replay deixou de seguir o passeio gravado e foi interrompido.");
      }
    }
    return;
  }
  if (writer_) {
    // A function, so the state is hashed just on the frames that keep one.
    writer_->EndFrame([] { return PlayStateHash(Scene::Active()); });
  }
}

bool ReplayDirector::drawing() const {
  return loop_ && !loop_->headless;
}

double ReplayDirector::LiveRealtime() const {
  // Time::realtimeSinceStartup starts from the ride's value while watching, so the player's own
  // clock is worked out from live_.
  return player_ && live_ ? live_->realtime + live_->watchedReal : Time::realtimeSinceStartup;
}

int ReplayDirector::UnseenFramesDue() const {
  if (!player_) return 0;
  const uint32_t at = player_->reader.frame();
  // With frame 4450 read and 4480 to reach, 30 are due, or kUnseenFramesPerFrame if that is fewer,
  // so a long lead-in is spread over several calls.
  if (at >= player_->unseenUntil) return 0;
  return int(std::min<uint32_t>(player_->unseenUntil - at, kUnseenFramesPerFrame));
}

std::string ReplayDirector::watchedTitle() const {
  return player_ ? player_->ride.title : std::string();
}

double ReplayDirector::watchedSeconds() const {
  return player_ ? player_->shown : 0.0;
}

double ReplayDirector::watchedLength() const {
  return player_ ? player_->ride.seconds : 0.0;
}

std::string ReplayDirector::TakeMessage() {
  std::string m;
  m.swap(message_);
  return m;
}

}  // namespace rs
