/*
 * Measures a wheelie from the outside and keeps the best results. Step gathers time and angles
 * while the reward grows, and takes the reward's fall to zero as the pay-out that ends the
 * wheelie. ApplyWheelie then merges the result into the records, and the text functions format
 * them, with zero meaning not yet set throughout.
 */
#include "records/wheelie_record_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bike/wheelie_rules.h"
#include "core/money.h"
#include "core/numbers.h"
#include "platform/store.h"

namespace rs {

WheelieRecords WheelieRecords::Load(const KeyValueStore& store) {
  WheelieRecords r;
  r.longestMs = std::max(0, store.GetInt(kLongestKey, 0));
  r.heldAngle = std::max(0, store.GetInt(kAngleKey, 0));
  r.mostReais = std::max(0, store.GetInt(kMoneyKey, 0));
  return r;
}

void WheelieRecords::Save(KeyValueStore& store) const {
  store.SetInt(kLongestKey, longestMs);
  store.SetInt(kAngleKey, heldAngle);
  store.SetInt(kMoneyKey, mostReais);
}

BeatenRecords ApplyWheelie(WheelieRecords& records, const FinishedWheelie& w) {
  BeatenRecords beaten;
  auto beat = [](int& record, int value, bool& flag) {
    // A tie changes nothing. The flag must be set before the record is overwritten, as it tests
    // the old value: 0 to 4200 leaves it false, 4200 to 5000 sets it.
    if (value <= record) return;
    flag = record > 0;
    record = value;
  };
  beat(records.longestMs, w.ms, beaten.longest);
  beat(records.heldAngle, w.heldAngle, beaten.angle);
  beat(records.mostReais, w.reais, beaten.money);
  return beaten;
}

std::optional<FinishedWheelie> WheelieRecordTracker::Step(bool onWheelie, float inclination,
                                                          float reward, float dt) {
  if (reward <= 0.0f) {
    if (lastReward_ <= 0.0f) return std::nullopt;
    // The reward went back to nothing: the wheelie was paid in this step.
    FinishedWheelie w;
    w.ms = int(std::lround(seconds_ * 1000.0f));
    w.heldAngle = bestHeld_ > 0.0f ? RoundHalfEven(bestHeld_) : 0;
    // The current reward is already zero, so the amount comes from the last step that still had
    // one.
    w.reais = PayWheelieReward(0, lastReward_);
    Reset();
    return w;
  }
  // A ridden step on the rear wheel is one that added to the reward.
  if (onWheelie && reward > lastReward_) {
    seconds_ += dt;
    // Pitch is negative nose up, so -53 is stored as 63.
    window_[size_t(next_)] = std::fabs(inclination) + 10.0f;  // the angle the label shows
    next_ = (next_ + 1) % kHeldSteps;
    filled_ = std::min(filled_ + 1, kHeldSteps);
    // The lowest of the last 50 counted steps is the angle held throughout: 49 steps at 70 and one
    // at 60 count as 60. Before 50 steps nothing counts.
    if (filled_ == kHeldSteps)
      bestHeld_ = std::max(bestHeld_, *std::min_element(window_.begin(), window_.end()));
  }
  lastReward_ = reward;
  return std::nullopt;
}

// The window keeps its old angles; with filled_ at 0 they are all overwritten before it is read
// again.
void WheelieRecordTracker::Reset() {
  lastReward_ = 0.0f;
  seconds_ = 0.0f;
  filled_ = next_ = 0;
  bestHeld_ = 0.0f;
}

std::string LongestText(int ms) {
  if (ms <= 0) return "—";
  char buf[32];
  // Tenths are rounded once as a whole number, so the carry comes out right: 3960 ms gives 40 and
  // reads "4,0 s".
  const int tenths = RoundHalfEven(ms / 100.0);
  std::snprintf(buf, sizeof buf, "%d,%d s", tenths / 10, tenths % 10);
  return buf;
}

std::string AngleText(int degrees) {
  if (degrees <= 0) return "—";
  return std::to_string(degrees) + "°";
}

std::string MoneyRecordText(int reais) {
  if (reais <= 0) return "—";
  return "R$ " + FormatMoney(reais);
}

std::string BeatenText(const WheelieRecords& records, const BeatenRecords& beaten) {
  std::string out;
  auto line = [&out](const std::string& s) {
    if (!out.empty()) out += '\n';
    out += s;
  };
  // The values come from records, so these must already hold the new wheelie.
  if (beaten.longest) line("Grau mais longo: " + LongestText(records.longestMs));
  if (beaten.angle) line("Maior ângulo por 1 s: " + AngleText(records.heldAngle));
  if (beaten.money) line("Grau mais rico: " + MoneyRecordText(records.mostReais));
  return out;
}

}  // namespace rs
