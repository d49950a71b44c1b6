#pragma once
// Simple particle effects: camera-facing quads emitted from the object's position, moved by
// their own velocity and gravity, growing and fading over their life.
//
// Simulated in Update with scaled time, headless too, so play and stop behave the same in
// tests. isPlaying means "emitting": Stop() ends it at once and the live particles fade out,
// so a caller that plays the effect again right away restarts the emission.

#include <cstdint>
#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

struct ParticleSettings {
  float emissionRate = 20.0f;  // particles per second while playing
  float lifetime = 1.0f;       // s
  float startSpeedMin = 1.0f;  // m/s
  float startSpeedMax = 2.0f;  // m/s
  float spreadAngle = 25.0f;   // degrees, half-angle of the cone around the emit direction
  Vec3 direction = kUp;        // emit direction in the object's space
  float gravity = 0.0f;        // multiple of 9.81 m/s^2 pulling down
  float drag = 0.0f;           // 1/s, velocity lost per second
  float startSize = 0.1f;      // m
  float endSize = 0.1f;        // m
  Vec4 startColor{1.0f};
  Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  bool additive = false;  // glowing (sparks) rather than blended (smoke)
  // Takes the scene's ambient and sun light (smoke and dust); unlit effects glow as they are.
  bool lit = false;
  // Above zero, each particle is drawn as a streak along its velocity, as long as it travels
  // in this many seconds (at least its size); zero draws round, turning puffs.
  float stretch = 0.0f;    // s
  float spinSpeed = 0.0f;  // rad/s a puff turns at most, either way
  int maxParticles = 200;

  // Short bright streaks thrown back and down by a scraping tail.
  static ParticleSettings Sparks();
  // Grey puffs that rise, grow and thin out behind a spinning tyre.
  static ParticleSettings SkidSmoke();
  // Lighter, quicker puffs from a tyre sliding under hard braking.
  static ParticleSettings BrakeSmoke();
  // A low ring of sandy dust kicked out sideways by a hard landing; emitted in bursts.
  static ParticleSettings LandingDust();
};

struct Particle {
  Vec3 position;   // world
  Vec3 velocity;   // m/s
  float age;       // s
  float lifetime;  // s
  float angle;     // rad, the puff's turn about the view axis at birth
  float spin;      // rad/s
};

class ParticleSystem : public Component {
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSettings settings) : settings(settings) {}

  ParticleSettings settings;
  bool playOnAwake = false;
  // World velocity (m/s) each new particle takes on besides its own: smoke off a moving
  // tyre is carried along a little before the air stops it.
  Vec3 carry{0.0f};

  void Play();
  void Stop();
  // Throws `count` particles at once from where the effect stands (within its budget),
  // playing or not: a puff of dust.
  void Emit(int count);
  // Stops and removes every live particle.
  void Clear();
  bool isPlaying() const { return playing_; }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Moves the effect on by dt seconds (Update does this with the frame's scaled time).
  void Simulate(float dt);

  void Awake() override;
  // Takes room for the whole budget, so a running effect never grows its list.
  void Start() override;
  void Update() override;
  void OnDisable() override { Clear(); }

 private:
  float NextRandom();  // [0, 1), the effect's own sequence, so effects leave the game's alone
  void EmitOne(Vec3 origin, Vec3 axis, Vec3 side, Vec3 side2, float cosSpread);
  void EmitFromHere(int count);
  std::vector<Particle> particles_;
  float emitDebt_ = 0.0f;
  uint32_t seed_ = 0x9E3779B9u;
  bool playing_ = false;
};

}  // namespace rs
