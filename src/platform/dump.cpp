/*
 * Keeps a process-wide list of named generators and runs them only when a dump is taken, so values
 * are those of that moment.
 */
#include "platform/dump.h"

#include "core/log.h"
#include "platform/files.h"

namespace rs {

StateDump& StateDump::Get() {
  static StateDump dump;
  return dump;
}

void StateDump::Add(const std::string& field, std::function<Json()> make) {
  for (auto& f : fields_)
    if (f.first == field) {
      f.second = std::move(make);
      return;
    }
  fields_.emplace_back(field, std::move(make));
}

Json StateDump::Take() const {
  Json out = Json::object();
  for (const auto& [field, make] : fields_) {
    // A generator that throws costs only its own field, which becomes null; the rest still run.
    try {
      out[field] = make();
    } catch (const std::exception& e) {
      Log::Error("dump field '" + field + "': " + e.what());
      out[field] = nullptr;
    }
  }
  return out;
}

std::string StateDump::Write(const std::string& path) const {
  // Invalid UTF-8 in a string is replaced, where the default handler would throw.
  std::string error =
      WriteWholeFile(path, Take().dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
  if (!error.empty()) Log::Error("the state dump: " + error);
  return error;
}

Json ToJson(float x, float y, float z) {
  return Json::array({x, y, z});
}

}  // namespace rs
