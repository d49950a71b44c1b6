#include "app/subsystems.h"

#include "app/session.h"

namespace rs {

void InstallSubsystems(Session& session) {
  (void)session;
  // Each subsystem that needs start-up work adds one call here.
}

}  // namespace rs
