#include "app/subsystems.h"

#include "app/session.h"

namespace rs {

// Start-up work of the controls subsystem: frame hooks, dump fields, script handlers.
void InstallControls(Session& session) {
  (void)session;
}

}  // namespace rs
