#include "app/subsystems.h"

#include "app/session.h"

namespace rs {

// Start-up work of the ui subsystem: frame hooks, dump fields, script handlers.
void InstallUi(Session& session) {
  (void)session;
}

}  // namespace rs
