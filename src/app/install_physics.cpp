#include "app/subsystems.h"

#include "app/session.h"

namespace rs {

// Start-up work of the physics subsystem: frame hooks, dump fields, script handlers.
void InstallPhysics(Session& session) {
  (void)session;
}

}  // namespace rs
