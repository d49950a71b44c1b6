#include "app/subsystems.h"

#include "app/session.h"

namespace rs {

// Start-up work of the bike subsystem: frame hooks, dump fields, script handlers.
void InstallBike(Session& session) {
  (void)session;
}

}  // namespace rs
