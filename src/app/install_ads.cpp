#include "app/subsystems.h"

#include "app/session.h"

namespace rs {

// Start-up work of the ads subsystem: frame hooks, dump fields, script handlers.
void InstallAds(Session& session) {
  (void)session;
}

}  // namespace rs
