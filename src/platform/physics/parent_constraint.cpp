// ParentConstraint: one weighted source, blended with the object's rest pose.

#include <algorithm>

#include "platform/physics.h"
#include "platform/physics/world_state.h"

namespace rs {

// Moves an object to its source's pose, carried through the offsets and mixed with a rest pose by
// weight. Enabling puts the constraint's raw pointer in the world's list, and disabling,
// destroying or destructing removes it.
ParentConstraint::ParentConstraint() = default;

ParentConstraint::~ParentConstraint() {
  OnDisable();
}

// Clears both offsets, so they have to be set after the source.
void ParentConstraint::SetSource(GameObject* object, float w) {
  source_.object = object;
  source_.weight = w;
  translationOffset_ = Vec3(0.0f);
  rotationOffset_ = Vec3(0.0f);
}

Vec3 ParentConstraint::GetTranslationOffset(int) const {
  return translationOffset_;
}
void ParentConstraint::SetTranslationOffset(int index, Vec3 offset) {
  if (index == 0) translationOffset_ = offset;
}
Vec3 ParentConstraint::GetRotationOffset(int) const {
  return rotationOffset_;
}
void ParentConstraint::SetRotationOffset(int index, Vec3 degrees) {
  if (index == 0) rotationOffset_ = degrees;
}

void ParentConstraint::Apply() {
  GameObject* src = source_.object.get();
  if (!constraintActive || !locked || !src || src->destroyed() || !gameObject()) return;
  const Transform* s = src->transform();
  Transform* t = transform();
  const Vec3 pos = s->TransformPoint(translationOffset_);
  const Quat rot = glm::normalize(s->rotation() * Euler(rotationOffset_));
  // Each weight is clamped before multiplying: 2 and 0.5 give 0.5, not 1.
  const float w = std::clamp(weight, 0.0f, 1.0f) * std::clamp(source_.weight, 0.0f, 1.0f);
  if (w >= 1.0f) {
    t->SetPositionAndRotation(pos, rot);
    return;
  }
  // The rest pose is held in the parent's space and goes to world space before mixing. At weight 0
  // the object is put at rest, not left alone.
  const Transform* parent = t->parent();
  const Vec3 restPos = parent ? parent->TransformPoint(translationAtRest) : translationAtRest;
  const Quat restRot = parent ? parent->rotation() * Euler(rotationAtRest) : Euler(rotationAtRest);
  t->SetPositionAndRotation(restPos + (pos - restPos) * w, Slerp(restRot, rot, w));
}

void ParentConstraint::OnEnable() {
  if (world_) return;
  world_ = WorldOf(this);
  if (world_) world_->state().parentConstraints.push_back(this);
}

void ParentConstraint::OnDisable() {
  // world_ doubles as the registered flag, so a second call does nothing.
  if (!world_) return;
  auto& list = world_->state().parentConstraints;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  world_ = nullptr;
}

void ParentConstraint::OnDestroy() {
  OnDisable();
}

}  // namespace rs
