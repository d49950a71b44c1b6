#pragma once
// The wheelie records: the longest wheelie, the highest angle held for a whole second and the
// most money one wheelie paid. The tracker watches a bike's wheelie step by step from the
// outside (it never touches the pay-out) and says when a wheelie ended and what it made.

#include <array>
#include <optional>
#include <string>

namespace rs {

class KeyValueStore;

// The player's best wheelies, as kept in the store.
struct WheelieRecords {
  static constexpr const char* kLongestKey = "RecordeGrauMs";      // ms
  static constexpr const char* kAngleKey = "RecordeGrauAngulo";    // shown degrees
  static constexpr const char* kMoneyKey = "RecordeGrauDinheiro";  // reais
  int longestMs = 0;
  int heldAngle = 0;
  int mostReais = 0;

  static WheelieRecords Load(const KeyValueStore& store);
  void Save(KeyValueStore& store) const;
};

// One finished wheelie.
struct FinishedWheelie {
  int ms = 0;         // time on the rear wheel
  int heldAngle = 0;  // the highest shown angle held for a whole second (0 if shorter)
  int reais = 0;      // what it paid: the whole reais of its reward
};

// Which records a wheelie beat. A record with no earlier value is set without counting as
// beaten, so the very first wheelie does not boast.
struct BeatenRecords {
  bool longest = false, angle = false, money = false;
  bool any() const { return longest || angle || money; }
};
BeatenRecords ApplyWheelie(WheelieRecords& records, const FinishedWheelie& w);

class WheelieRecordTracker {
 public:
  static constexpr int kHeldSteps = 50;  // one second of 0.02 s physics steps

  // One physics step of the watched bike, after its wheelie step: whether it is on a
  // wheelie, its pitch (degrees, negative nose up) and the reward so far. Returns the
  // wheelie that was paid out in this step, if one was.
  std::optional<FinishedWheelie> Step(bool onWheelie, float inclination, float reward, float dt);
  // Forgets a wheelie in progress (the watched bike changed).
  void Reset();
  bool inWheelie() const { return lastReward_ > 0.0f; }
  // Seconds of the wheelie in progress.
  float seconds() const { return seconds_; }

 private:
  float lastReward_ = 0.0f;
  float seconds_ = 0.0f;
  // The shown angles of the last kHeldSteps wheelie steps, and the best minimum of any full
  // second so far.
  std::array<float, kHeldSteps> window_{};
  int filled_ = 0, next_ = 0;
  float bestHeld_ = 0.0f;
};

// The texts of the records, in Portuguese: "4,2 s", "63°", "R$ 1.500,00" (the money in the
// device's format), or a dash for a record not yet set.
std::string LongestText(int ms);
std::string AngleText(int degrees);
std::string MoneyRecordText(int reais);
// The banner's lines for the beaten records, one per line.
std::string BeatenText(const WheelieRecords& records, const BeatenRecords& beaten);

}  // namespace rs
