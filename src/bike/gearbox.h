#pragma once
// The gearbox: the bike has no engine speed of its own, its gear follows the road speed.
// 0..topSpeed is cut into equal bands, one per gear; the gear is the band the speed is in
// and the ratio is how far the speed has come through it.

namespace rs {

struct GearReading {
  int gear = 0;          // 0-based band the speed falls in
  float ratio = 0.0f;    // [0, 1] through the band the ratio was measured against
  bool changed = false;  // gear differs from the previous step's
};

// One step of the band maths. On the step the gear changes, the ratio is measured against
// the band being left (1 after an upshift, 0 after a downshift), so the drive force does
// not jump before the change has been heard.
GearReading ReadGear(float speed, float topSpeed, int numOfGears, int prevGear);

// Timing of a gear change started with `time` seconds (0.22 from the gearbox): the sound
// drops, then the clutch is pressed, then the sound's gear follows, then the clutch lifts.
struct GearChangeTimes {
  float soundDrop;     // s the engine sound spends in its gear-change mode
  float clutchBefore;  // s of clutch before the sound's gear follows
  float clutchAfter;   // s of clutch after it
};
constexpr float kGearChangeTime = 0.22f;
constexpr GearChangeTimes GearChangeTiming(float time) {
  return {0.7f * time, 0.3f * time, 0.13f * time};
}

}  // namespace rs
