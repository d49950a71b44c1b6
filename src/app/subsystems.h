#pragma once
// Start-up of the subsystems that need it: frame hooks, dump fields, script handlers.

namespace rs {

class Session;

void InstallSubsystems(Session& session);

}  // namespace rs
