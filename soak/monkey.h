#pragma once
// A seeded monkey: plays the game the way a restless thumb would, through the same
// automation handlers scripts use. Each frame it may tap whatever button is up, hold a
// control for a while, work the joystick, drag fingers over the screen or press a key.

#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace rs {

class Scene;

class Monkey {
 public:
  Monkey(uint64_t seed, int screenWidth, int screenHeight);
  // Acts on the active scene at real time `now` (s): lets go of what is due, and starts
  // something new now and then (about four times a second).
  void Act(Scene& scene, double now);
  // Lets go of everything still held (before a scene change or at the end).
  void LetGo();
  int64_t actions() const { return actions_; }

 private:
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
  void Start(Scene& scene, double now);

  std::mt19937_64 rng_;
  int width_, height_;
  std::map<std::string, double> held_;  // control name -> when to let go
  double joystickUntil_ = -1.0;
  struct Finger {
    double until;
    float x, y;
  };
  std::map<int, Finger> fingers_;
  std::map<std::string, double> keys_;  // key -> when to let go
  int64_t actions_ = 0;
};

}  // namespace rs
