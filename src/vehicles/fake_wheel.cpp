/*
 * Each frame copies the reference wheel's height and rotation onto its own transform, leaving x
 * and z alone; without either transform it does nothing.
 */
#include "vehicles/fake_wheel.h"

namespace rs {

void FakeWheel::Awake() {
  fakeWheel = transform();
}

void FakeWheel::Update() {
  Transform* self = fakeWheel.get();
  const Transform* reference = referenceWheel.get();
  if (!self || !reference) return;
  newPosition = self->position();
  newPosition.y = reference->position().y;
  self->SetPositionAndRotation(newPosition, reference->rotation());
}

}  // namespace rs
