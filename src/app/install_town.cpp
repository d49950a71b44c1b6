#include "app/subsystems.h"

#include "app/session.h"
#include "platform/minimap.h"

namespace rs {

// Start-up work of the town subsystem: the minimap's dump field (route shown, found, its
// length, points and searches, the destination).
void InstallTown(Session& session) {
  (void)session;
  InstallMinimap();
}

}  // namespace rs
