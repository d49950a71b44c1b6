/*
 * Sets up both suspension joints once at start: springy when enable is on, locked when it is off.
 * The members keep what was handed over only in the first case, and changing the springs or
 * dampers afterwards has no effect through this code.
 */
#include "bike/moto_suspension_manager.h"

namespace rs {

void MotoSuspensionManager::Start() {
  ConfigurableJoint* front = fSuspension ? fSuspension->GetComponent<ConfigurableJoint>() : nullptr;
  ConfigurableJoint* rear = rSuspension ? rSuspension->GetComponent<ConfigurableJoint>() : nullptr;
  // An unset object is skipped, but one without its joint throws, even with enable off, before
  // either joint is touched.
  if (fSuspension && !front) throw MissingReference("fSuspension has no configurable joint");
  if (rSuspension && !rear) throw MissingReference("rSuspension has no configurable joint");
  if (enable) {
    if (front) {
      // A hard 0.01 m limit made soft by its own spring; the drive works inside it.
      front->yMotion = JointMotion::Limited;
      fLimit = SoftJointLimit{0.01f, 0.0f, 0.0f};
      front->linearLimit = fLimit;
      fSpring = SoftJointLimitSpring{6000.0f, 500.0f};
      front->linearLimitSpring = fSpring;
      fDrive = JointDrive{frontSpring, frontDamper, INFINITY};
      front->yDrive = fDrive;
      front->Apply();
    }
    if (rear) {
      rear->angularXMotion = JointMotion::Free;
      rDrive = JointDrive{rearSpring, rearDamper, INFINITY};
      rear->angularXDrive = rDrive;
      rear->Apply();
    }
  } else {
    if (front) {
      front->yMotion = JointMotion::Locked;
      front->Apply();
    }
    if (rear) {
      rear->angularXMotion = JointMotion::Locked;
      rear->Apply();
    }
  }
}

}  // namespace rs
