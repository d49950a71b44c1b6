#include "app/subsystems.h"

#include "app/session.h"

namespace rs {

// Start-up work of the rendering subsystem: frame hooks, dump fields, script handlers.
void InstallRendering(Session& session) {
  (void)session;
}

}  // namespace rs
