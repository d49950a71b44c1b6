#include "app/subsystems.h"

#include "app/session.h"

namespace rs {

void InstallSubsystems(Session& session) {
  // Order matters only where one subsystem's hooks use another's: the platform first.
  InstallPhysics(session);
  InstallRendering(session);
  InstallUi(session);
  InstallAudio(session);
  InstallAds(session);
  InstallTown(session);
  InstallBike(session);
  InstallVehicles(session);
  InstallCharacter(session);
  InstallControls(session);
  InstallProps(session);
  InstallPhone(session);
  InstallCustomisation(session);
  InstallTrailer(session);
  InstallFlow(session);
  InstallRecords(session);  // after the interface: it wraps the script verbs
}

}  // namespace rs
