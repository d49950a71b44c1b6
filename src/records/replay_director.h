#pragma once
// ReplayDirector: keeps the rides in the play scene and plays kept ones back.
//
// Keeping: every build of the play scene starts a new ride from the engine's state just
// before the build (time, the random engine's checkpoint, the fixed-step remainder, the
// store). From then on every frame's time, script actions and input events are written down.
// When the scene goes (or the game ends) the ride is kept beside the save as the last ride;
// when a wheelie record falls, the ride up to then is kept as the record's ride.
//
// Watching: between two frames the play scene is built again from the kept start, with a
// copy of the kept store standing in for the player's, and each frame is given the kept
// frame time and the kept input instead of the player's. The part before the watched part
// runs unseen. A state hash every few seconds checks that the ride still matches; one that
// does not stops the replay with a message rather than showing a different ride. At the
// end the player's own store comes back and the town is built afresh from it: watching never
// touches the player's save.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/replay.h"

namespace rs {

class FrameLoop;
class KeyValueStore;
class Scene;

class ReplayDirector {
 public:
  enum class Slot { LastRide, RecordWheelie };
  static constexpr const char* kRideScene = "Game";
  static constexpr double kMaxRideSeconds = 6.0 * 60.0;  // a longer visit keeps its first six
  static constexpr double kWatchLast = 3.0 * 60.0;       // the last ride shows its last minutes
  static constexpr double kRecordLeadIn = 4.0;           // s shown before a record wheelie lifts
  static constexpr int kUnseenFramesPerFrame = 240;

  static ReplayDirector& Get();

  // Hooks into the frame loop, the scene loads, the input and the script verbs. dataDir is
  // where the kept rides go (empty: kept in memory only). liveClock: a windowed game played
  // by hand, whose frame times are kept to the nearest 1/1024 s (the rest carried on), so
  // that a ride packs small.
  void Install(FrameLoop& loop, const std::string& dataDir, bool liveClock);
  void Uninstall();

  // ---- between frames (the session) ----
  // Before a frame's script: starts or ends a watched ride; the frame time to run.
  float BeforeFrame(float dt);
  void AfterFrame();
  // The player's real time since start-up, which a watched ride's kept clock stands in for.
  double LiveRealtime() const;
  // Frames of a watched ride still to run unseen before the next one is shown.
  int UnseenFramesDue() const;

  // ---- the pause menu and the viewer ----
  // Asks to watch a kept ride; it starts before the next frame. Empty, or why not.
  std::string Watch(Slot slot);
  // Starts watching this ride before the next frame (tests; Watch reads the slot's file).
  std::string WatchRide(const Replay& ride);
  void StopWatching();
  bool watching() const { return player_ != nullptr; }
  // Whether this frame is drawn (a window, and not one of a watched ride's unseen frames).
  bool drawing() const;
  bool recording() const { return writer_ != nullptr; }
  // The ride so far, as it would be kept.
  std::optional<Replay> CurrentRide(const std::string& title, double watchFrom) const;
  // Keeps the ride so far as the record wheelie's, shown from lastSeconds before now.
  void KeepRecordRide(double wheelieSeconds);
  bool HasKept(Slot slot) const;
  // The watched ride: its title, seconds shown so far and its length.
  std::string watchedTitle() const;
  double watchedSeconds() const;
  double watchedLength() const;
  // What the player should be told after a replay stopped or was refused (read once).
  std::string TakeMessage();
  // The live input of the frame a watched ride swallowed (the viewer's drags and taps).
  const std::vector<InputEvent>& viewerInput() const { return viewerInput_; }

  // Takes the engine's state just before a build of a scene (the scene loader calls it).
  void CaptureBuildState();

  // File names of the kept rides inside the data folder.
  static std::string FileName(Slot slot);

 private:
  struct Player;
  struct Live;
  void SceneBuilt(Scene& scene);
  void SceneLeaving();
  void FilterInput(std::vector<InputEvent>& events);
  bool Begin();
  void End(const std::string& message);
  void Keep(Slot slot, const Replay& ride);
  std::optional<std::string> Read(Slot slot) const;
  void WrapScriptVerbs();

  FrameLoop* loop_ = nullptr;
  std::string dataDir_;
  bool liveClock_ = false;
  double carried_ = 0.0;  // s of a live frame time not yet given to a frame
  bool installed_ = false;
  // Kept rides of this run that have no file (no data folder).
  std::optional<std::string> keptInMemory_[2];

  ReplayStart built_;  // the state before the last build
  std::unique_ptr<ReplayFrameWriter> writer_;
  ReplayStart rideStart_;
  bool applyingKept_ = false;
  bool stopRequested_ = false;  // the script verbs are the kept ride's, not the player's
  std::unique_ptr<Replay> pending_;
  std::unique_ptr<Player> player_;
  std::unique_ptr<Live> live_;
  std::vector<InputEvent> viewerInput_;
  std::string message_;
};

}  // namespace rs
