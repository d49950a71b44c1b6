#pragma once
// A kept ride ("replay"): the state the play scene was built from and what the player did in
// every frame after it. The game is deterministic, so building the scene again from that state
// and feeding it the same frames rides the same ride again, body for body.
//
// The file: a short plain header (magic, format, the game's build, how long the ride is and
// where watching starts), then the start state and the frames, deflated. Frames are a stream
// of tokens: a frame time when it changes, the frame's script actions and input events, and
// runs of frames with nothing in them; every few seconds the state's hash, so a player can
// tell the moment a ride stops matching.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/input.h"

namespace rs {

// The build a ride was kept by; a ride kept by any other is refused.
const std::string& ReplayGameBuild();

// Where a kept ride starts: the engine's state just before the play scene was built.
struct ReplayStart {
  std::string scene;
  uint64_t seed = 0;  // the random engine's checkpoint
  double time = 0.0, fixedTime = 0.0, realtime = 0.0, accumulator = 0.0;
  uint64_t frameCount = 0;
  float deltaTime = 0.0f, unscaledDeltaTime = 0.0f, timeScale = 1.0f, volume = 1.0f;
  int screenWidth = 0, screenHeight = 0;
  std::vector<std::pair<std::string, std::variant<int32_t, std::string>>> store;
};

// A script verb acted on the interface by name (the script's press, tap, joystick, ...).
struct ReplayAction {
  enum Kind : uint8_t { Press, Release, Tap, TapLabel, Joystick, DroneJoystick, Type, kCount };
  Kind kind = Press;
  std::string name, text;
  float x = 0.0f, y = 0.0f;
};

// The token stream of the frames, written as a ride goes.
class ReplayFrameWriter {
 public:
  static constexpr int kHashEvery = 300;  // frames between state hashes

  explicit ReplayFrameWriter(size_t reserveBytes = 0) { bytes_.reserve(reserveBytes); }
  void BeginFrame(float dt);
  void Action(const ReplayAction& a);
  void Event(const InputEvent& e);
  // Ends the frame begun last; hash is called for the state's hash on every kHashEvery-th
  // frame.
  template <class HashFn>
  void EndFrame(HashFn&& hash) {
    if (!open_) return;
    open_ = false;
    EndFrameContent();
    if (++frames_ % kHashEvery == 0) Hash(hash());
  }
  // The stream so far, a frame still open counted as whole (it is played to its end when the
  // ride is watched).
  struct Stream {
    std::string bytes;
    uint32_t frames = 0;
    double seconds = 0.0;
  };
  Stream Snapshot() const;
  bool open() const { return open_; }
  uint32_t frames() const { return frames_; }
  double seconds() const { return seconds_; }
  size_t size() const { return bytes_.size(); }

 private:
  void EndFrameContent();
  void Hash(uint64_t h);
  void FlushEmpty();
  std::string bytes_;
  float dt_ = 0.0f;
  bool haveDt_ = false, content_ = false, open_ = false;
  uint64_t empty_ = 0;  // frames with nothing in them not yet written
  uint32_t frames_ = 0;
  double seconds_ = 0.0;
};

// Reads the token stream back one frame at a time.
class ReplayFrameReader {
 public:
  explicit ReplayFrameReader(std::string_view stream) : stream_(stream) {}
  // The next frame: its time, actions and events. False at the end or at a fault (see error).
  bool Next(float& dt, std::vector<ReplayAction>& actions, std::vector<InputEvent>& events);
  // The hash kept after the frame just read, if one was.
  std::optional<uint64_t> hashAfterFrame() const { return hash_; }
  const std::string& error() const { return error_; }
  uint32_t frame() const { return frame_; }

 private:
  bool Fail(const std::string& why);
  void ReadHash();
  std::string_view stream_;
  size_t pos_ = 0;
  float dt_ = 0.0f;
  bool haveDt_ = false;
  uint64_t emptyLeft_ = 0;
  uint32_t frame_ = 0;
  std::optional<uint64_t> hash_;
  std::string error_;
};

struct Replay {
  std::string build;       // ReplayGameBuild() of the game that kept it
  std::string title;       // what it is ("Último passeio", "Grau recorde")
  double watchFrom = 0.0;  // s of the ride where watching begins; the frames before run unseen
  double seconds = 0.0;    // the ride's length
  uint32_t frames = 0;
  ReplayStart start;
  std::string stream;  // the frames' tokens (ReplayFrameWriter)
};

// The kept file's bytes.
std::string EncodeReplay(const Replay& replay);

// Why a kept ride cannot be watched, as the player reads it.
struct ReplayRefusal {
  enum Reason { Damaged, OtherBuild } reason = Damaged;
  std::string message;  // for the player, in Portuguese
  std::string detail;   // for the log
};
inline constexpr const char* kReplayDamagedText =
    "Este replay está danificado e não pode ser mostrado.";
inline constexpr const char* kReplayOtherBuildText =
    "Este replay foi gravado por outra versão do jogo e não pode ser mostrado.";

// Reads a kept file: the ride, or why it is refused. A ride from another build is refused
// before its frames are even unpacked; damage anywhere (header, packing, start, every frame)
// is found here, so a ride that reads is played to its end.
std::variant<Replay, ReplayRefusal> DecodeReplay(std::string_view bytes,
                                                 const std::string& build = ReplayGameBuild());

}  // namespace rs
