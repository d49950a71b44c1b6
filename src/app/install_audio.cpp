#include "app/subsystems.h"

#include "app/session.h"

namespace rs {

// Start-up work of the audio subsystem: frame hooks, dump fields, script handlers.
void InstallAudio(Session& session) {
  (void)session;
}

}  // namespace rs
