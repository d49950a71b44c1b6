#pragma once
// The physics step's small formulas as plain functions, so each can be checked on its own.

#include "core/math.h"

namespace rs {

// The body speed in m/s as the game shows and tests it: times multiplier (2.5), truncated
// toward zero (0.39 m/s is 0, 0.4 m/s is 1).
float SpeedUnits(float metresPerSecond, float multiplier = 2.5f);

// Linear damping of a body that is not ragdolled: 0.1 while a pedal (throttle, brake or the
// wheelie button) is held; otherwise, by km/h, 2 between 1 and 10, 12 below 1, and the
// previous value at exactly 1 and from 10 up (a bike coasting fast keeps its 0.1).
float LinearDamping(float previous, float metresPerSecond, bool pedal);

// Forward shift (m) of the centre of mass: 1 at the bottom of a gear band, 0.5 at the top,
// none at all while any steering is applied (an exact test against 0).
float CenterOfMassShift(float gearRatio, float customSteerAxis);

// Degrees per second the burnout turns the bike about its pivot: 55 x 1.2 = 66 at full
// steering up to speed 5, falling linearly to 42 at speed 50 and beyond.
float BurnoutTurnRate(float speed, float customSteerAxis);

// The impact test: the body-local velocity changed by more than sqrt(20) (about 4.47 m/s)
// since the last ridden step, |prev - now|^2 > 20, while the bike's speed units are above 10.
bool HardImpact(Vec3 previousLocal, Vec3 local, float speed);
// A collision of the body throws the rider above 25 km/h (strictly).
bool CrashCollision(float metresPerSecond);

}  // namespace rs
