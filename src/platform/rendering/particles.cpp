#include "platform/rendering/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace rs {

ParticleSettings ParticleSettings::Sparks() {
  ParticleSettings s;
  s.emissionRate = 120.0f;
  s.lifetime = 0.35f;
  s.startSpeedMin = 3.0f;
  s.startSpeedMax = 6.0f;
  s.spreadAngle = 35.0f;
  s.direction = glm::normalize(Vec3(0.0f, 0.6f, -1.0f));  // back and up from the tail
  s.gravity = 1.0f;
  s.startSize = 0.05f;
  s.endSize = 0.02f;
  s.startColor = {1.0f, 0.85f, 0.4f, 1.0f};
  s.endColor = {1.0f, 0.3f, 0.05f, 0.0f};
  s.additive = true;
  s.maxParticles = 150;
  return s;
}

ParticleSettings ParticleSettings::SkidSmoke() {
  ParticleSettings s;
  s.emissionRate = 30.0f;
  s.lifetime = 1.6f;
  s.startSpeedMin = 0.4f;
  s.startSpeedMax = 1.0f;
  s.spreadAngle = 50.0f;
  s.direction = kUp;
  s.gravity = -0.05f;  // warm smoke drifts up
  s.drag = 0.8f;
  s.startSize = 0.3f;
  s.endSize = 1.4f;
  s.startColor = {0.85f, 0.85f, 0.85f, 0.55f};
  s.endColor = {0.9f, 0.9f, 0.9f, 0.0f};
  s.maxParticles = 80;
  return s;
}

void ParticleSystem::Play() {
  playing_ = true;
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
  // Different effects should not puff in step with each other.
  seed_ ^= uint32_t(reinterpret_cast<uintptr_t>(this) >> 4);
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
  const Transform* t = transform();
  const Vec3 origin = t ? t->position() : Vec3(0.0f);
  const Quat rot = t ? t->rotation() : kIdentity;
  const Vec3 axis = glm::normalize(rot * settings.direction);
  const Vec3 side = std::abs(axis.y) < 0.99f ? glm::normalize(glm::cross(axis, kUp)) : kRight;
  const Vec3 side2 = glm::cross(axis, side);
  const float cosSpread = std::cos(settings.spreadAngle * kDeg2Rad);
  while (emitDebt_ >= 1.0f) {
    emitDebt_ -= 1.0f;
    if (int(particles_.size()) >= settings.maxParticles) continue;
    // Uniform over the cone's cap: cos of the angle uniform in [cos spread, 1].
    const float cosA = 1.0f - NextRandom() * (1.0f - cosSpread);
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    const float turn = 2.0f * kPi * NextRandom();
    const Vec3 dir = axis * cosA + (side * std::cos(turn) + side2 * std::sin(turn)) * sinA;
    const float speed =
        settings.startSpeedMin + (settings.startSpeedMax - settings.startSpeedMin) * NextRandom();
    const float life = settings.lifetime * (0.75f + 0.5f * NextRandom());
    particles_.push_back({origin, dir * speed, 0.0f, life});
  }
}

}  // namespace rs
