#include "platform/rendering/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace rs {

ParticleSettings ParticleSettings::Sparks() {
  ParticleSettings s;
  // Glowing streaks are added to the picture, so their colour is what they add to the road
  // behind them: little blue and some green keep them orange over grey asphalt and a pale
  // sky, their hot cores stay yellow, and they redden and die within a few metres.
  s.emissionRate = 220.0f;
  s.lifetime = 0.24f;
  s.startSpeedMin = 4.0f;
  s.startSpeedMax = 7.5f;
  s.spreadAngle = 32.0f;
  s.direction = glm::normalize(Vec3(0.0f, 0.6f, -1.0f));  // back and up from the tail
  s.gravity = 1.0f;
  s.startSize = 0.07f;
  s.endSize = 0.02f;
  s.startColor = {1.0f, 0.52f, 0.1f, 1.0f};
  s.endColor = {0.9f, 0.14f, 0.0f, 0.0f};
  s.additive = true;
  s.stretch = 0.045f;  // hot streaks, not dots
  s.maxParticles = 150;
  return s;
}

ParticleSettings ParticleSettings::SkidSmoke() {
  ParticleSettings s;
  // Thrown out quick and braked hard by the air, so each puff spreads wide low down; then the
  // warm smoke rises, swelling into a big thin cloud that fades out slowly.
  s.emissionRate = 55.0f;
  s.lifetime = 2.6f;
  s.startSpeedMin = 0.8f;
  s.startSpeedMax = 2.2f;
  s.spreadAngle = 70.0f;
  s.direction = kUp;
  s.gravity = -0.09f;  // warm smoke drifts up
  s.drag = 1.6f;
  s.startSize = 0.4f;
  s.endSize = 3.6f;
  s.startColor = {0.86f, 0.86f, 0.86f, 0.5f};
  s.endColor = {0.93f, 0.93f, 0.93f, 0.0f};
  s.lit = true;
  s.spinSpeed = 0.5f;
  s.maxParticles = 180;
  return s;
}

ParticleSettings ParticleSettings::BrakeSmoke() {
  ParticleSettings s;
  s.emissionRate = 55.0f;
  s.lifetime = 1.6f;
  s.startSpeedMin = 0.7f;
  s.startSpeedMax = 1.8f;
  s.spreadAngle = 70.0f;
  s.direction = kUp;
  s.gravity = -0.07f;
  s.drag = 2.0f;
  s.startSize = 0.35f;
  s.endSize = 2.6f;
  s.startColor = {0.9f, 0.9f, 0.9f, 0.4f};
  s.endColor = {0.94f, 0.94f, 0.94f, 0.0f};
  s.lit = true;
  s.spinSpeed = 0.6f;
  s.maxParticles = 110;
  return s;
}

ParticleSettings ParticleSettings::LandingDust() {
  ParticleSettings s;
  s.emissionRate = 0.0f;  // bursts only
  s.lifetime = 1.3f;
  s.startSpeedMin = 1.5f;
  s.startSpeedMax = 3.2f;
  s.spreadAngle = 80.0f;  // nearly flat: a ring round the tyre
  s.direction = kUp;
  s.gravity = 0.03f;
  s.drag = 2.5f;
  s.startSize = 0.5f;
  s.endSize = 2.2f;
  s.startColor = {0.74f, 0.64f, 0.5f, 0.7f};
  s.endColor = {0.8f, 0.72f, 0.6f, 0.0f};
  s.lit = true;
  s.spinSpeed = 0.6f;
  s.maxParticles = 48;
  return s;
}

void ParticleSystem::Play() {
  playing_ = true;
}

void ParticleSystem::Emit(int count) {
  EmitFromHere(std::max(0, count));
}

void ParticleSystem::Stop() {
  playing_ = false;
  emitDebt_ = 0.0f;
}

void ParticleSystem::Clear() {
  Stop();
  particles_.clear();
}

void ParticleSystem::Awake() {
  // Different effects should not puff in step with each other, and a run should draw the
  // same puffs as the last run did: each effect made takes the next of a fixed sequence.
  static uint32_t made = 0;
  seed_ ^= ++made * 2654435761u;
  if (playOnAwake) Play();
}

void ParticleSystem::Start() {
  particles_.reserve(size_t(std::max(0, settings.maxParticles)));
}

void ParticleSystem::Update() {
  Simulate(Time::deltaTime);
}

float ParticleSystem::NextRandom() {
  seed_ = seed_ * 1664525u + 1013904223u;
  return float(seed_ >> 8) / float(1u << 24);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  const Vec3 gravity(0.0f, -9.81f * settings.gravity, 0.0f);
  const float keep = 1.0f / (1.0f + dt * settings.drag);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!playing_) return;

  emitDebt_ += settings.emissionRate * dt;
  const int due = int(emitDebt_);
  emitDebt_ -= float(due);
  EmitFromHere(due);
}

void ParticleSystem::EmitFromHere(int count) {
  if (count <= 0) return;
  const Transform* t = transform();
  const Vec3 origin = t ? t->position() : Vec3(0.0f);
  const Quat rot = t ? t->rotation() : kIdentity;
  const Vec3 axis = glm::normalize(rot * settings.direction);
  const Vec3 side = std::abs(axis.y) < 0.99f ? glm::normalize(glm::cross(axis, kUp)) : kRight;
  const Vec3 side2 = glm::cross(axis, side);
  const float cosSpread = std::cos(settings.spreadAngle * kDeg2Rad);
  // Beyond the budget the rest are dropped, as a full effect drops them while playing.
  const int room = std::max(0, settings.maxParticles - int(particles_.size()));
  for (int i = 0; i < std::min(count, room); ++i) EmitOne(origin, axis, side, side2, cosSpread);
}

void ParticleSystem::EmitOne(Vec3 origin, Vec3 axis, Vec3 side, Vec3 side2, float cosSpread) {
  // Uniform over the cone's cap: cos of the angle uniform in [cos spread, 1].
  const float cosA = 1.0f - NextRandom() * (1.0f - cosSpread);
  const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
  const float turn = 2.0f * kPi * NextRandom();
  const Vec3 dir = axis * cosA + (side * std::cos(turn) + side2 * std::sin(turn)) * sinA;
  const float speed =
      settings.startSpeedMin + (settings.startSpeedMax - settings.startSpeedMin) * NextRandom();
  const float life = settings.lifetime * (0.75f + 0.5f * NextRandom());
  const float angle = 2.0f * kPi * NextRandom();
  const float spin = settings.spinSpeed * (2.0f * NextRandom() - 1.0f);
  particles_.push_back({origin, dir * speed + carry, 0.0f, life, angle, spin});
}

}  // namespace rs
