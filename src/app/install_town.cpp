#include "app/subsystems.h"

#include "app/session.h"

namespace rs {

// Start-up work of the town subsystem: frame hooks, dump fields, script handlers.
void InstallTown(Session& session) {
  (void)session;
}

}  // namespace rs
