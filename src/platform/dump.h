#pragma once
// The state dump of the automation interface: one JSON object whose sections are filled
// by whoever owns the state. Each subsystem registers its sections once at start-up.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace rs {

using Json = nlohmann::json;

class StateDump {
 public:
  static StateDump& Get();
  // Adds (or replaces) a top-level field computed when a dump is taken.
  void Add(const std::string& field, std::function<Json()> make);
  Json Take() const;
  // Writes the dump to a file. Returns the empty string, or why it could not (with the path;
  // also in the log).
  std::string Write(const std::string& path) const;

 private:
  std::vector<std::pair<std::string, std::function<Json()>>> fields_;
};

Json ToJson(float x, float y, float z);

}  // namespace rs
