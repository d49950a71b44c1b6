#pragma once
// Start-up of the subsystems that need it: frame hooks, dump fields, script handlers.
// Each subsystem has its own install function in app/install_<name>.cpp.

namespace rs {

class Session;

void InstallSubsystems(Session& session);

void InstallPhysics(Session& session);
void InstallRendering(Session& session);
void InstallUi(Session& session);
void InstallAudio(Session& session);
void InstallAds(Session& session);
void InstallTown(Session& session);
void InstallBike(Session& session);
void InstallVehicles(Session& session);
void InstallCharacter(Session& session);
void InstallControls(Session& session);
void InstallProps(Session& session);
void InstallPhone(Session& session);
void InstallCustomisation(Session& session);
void InstallTrailer(Session& session);
void InstallFlow(Session& session);
void InstallRecords(Session& session);

}  // namespace rs
