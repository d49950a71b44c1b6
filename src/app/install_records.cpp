#include <filesystem>

#include "app/session.h"
#include "app/subsystems.h"
#include "platform/dump.h"
#include "platform/frame.h"
#include "platform/store.h"
#include "records/replay_director.h"

namespace rs {

// Start-up of the kept rides: the director's hooks, with the rides kept beside the save, and
// the dump's "replay" field.
void InstallRecords(Session& session) {
  const Options& o = session.options();
  const std::string& save = KeyValueStore::Get().path();
  const std::string dir =
      save.empty() ? std::string() : std::filesystem::path(save).parent_path().string();
  const bool liveClock = !o.headless && o.script.empty() && !o.demo;
  ReplayDirector::Get().Install(session.loop(), dir, liveClock);
  StateDump::Get().Add("replay", [] {
    const ReplayDirector& d = ReplayDirector::Get();
    Json j{{"recording", d.recording()}, {"watching", d.watching()}};
    if (d.watching()) {
      j["title"] = d.watchedTitle();
      j["seconds"] = d.watchedSeconds();
      j["length"] = d.watchedLength();
    }
    return j;
  });
}

}  // namespace rs
