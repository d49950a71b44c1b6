#pragma once
// The clips the game plays, synthesised once (on the first call, which the game makes at
// start-up, the clips made side by side on worker threads that end before it returns) and
// shared by every source that plays them.

#include <memory>

namespace rs {

class AudioClip;

struct GameClips {
  std::shared_ptr<const AudioClip> bikeEngine;   ///< loop, the bike's running note at pitch 1
  std::shared_ptr<const AudioClip> bikeOverrun;  ///< loop, the same note, throttle shut
  std::shared_ptr<const AudioClip> bikeIdle;     ///< loop, the same note ticking over
  std::shared_ptr<const AudioClip> bikeRevving;  ///< loop, the same note revved, clutch in
  std::shared_ptr<const AudioClip> carEngine;    ///< loop, the car's running note at pitch 1
  std::shared_ptr<const AudioClip> starter;      ///< one shot, 0.8 s: whine, then the catch
  std::shared_ptr<const AudioClip> carStarter;   ///< one shot, 0.8 s: the car's starter
  std::shared_ptr<const AudioClip> wind;         ///< loop, 2 s, wind past the rider
  std::shared_ptr<const AudioClip> skid;         ///< loop, tyre squeal
  std::shared_ptr<const AudioClip> scrape;       ///< loop, the tail on the road
  std::shared_ptr<const AudioClip> impact;       ///< one shot, 0.4 s
  std::shared_ptr<const AudioClip> music;        ///< loop, 8 s, the town loudspeaker
  float synthesisMs = 0.0f;                      ///< how long making them all took

  static const GameClips& Get();
};

}  // namespace rs
