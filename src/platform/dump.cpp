#include "platform/dump.h"

#include <fstream>

#include "core/log.h"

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
    try {
      out[field] = make();
    } catch (const std::exception& e) {
      Log::Error("dump field '" + field + "': " + e.what());
      out[field] = nullptr;
    }
  }
  return out;
}

bool StateDump::Write(const std::string& path) const {
  std::ofstream file(path);
  if (!file) {
    Log::Error("cannot write the dump to '" + path + "'");
    return false;
  }
  file << Take().dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
  return bool(file);
}

Json ToJson(float x, float y, float z) {
  return Json::array({x, y, z});
}

}  // namespace rs
