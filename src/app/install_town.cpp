#include "app/subsystems.h"

#include "app/session.h"
#include "platform/minimap.h"
#include "platform/traffic.h"

namespace rs {

// Start-up work of the town subsystem: the minimap's dump field (route shown, found, its
// length, points and searches, the destination) and the traffic's (cars, stuck).
void InstallTown(Session& session) {
  (void)session;
  InstallMinimap();
  InstallTraffic();
}

}  // namespace rs
