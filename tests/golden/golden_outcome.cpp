/*
 * Cuts the game's state dump down to a small JSON outcome and checks it against the one kept on
 * disk for the same ride. CheckOutcome drives it: it takes the present outcome, parses the kept
 * file, has Differences walk both trees through Compare, and then either rewrites the file or
 * turns the differences into a report. An empty string means success, and recording ends that way
 * even when the outcome has changed. The environment is the only switch between the two modes.
 */
#include "golden/golden_outcome.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rs::golden {

namespace {

constexpr double kPositionTolerance = 0.05;  // m
// An absolute bound, not a relative one, for numbers outside a position when at least one side is
// fractional.
constexpr double kFigureTolerance = 1e-3;

// Unset, empty and "0" mean off; any other value turns recording on, even "false".
bool Recording() {
  const char* r = std::getenv("RS_GOLDEN_RECORD");
  return r && *r && std::string(r) != "0";
}

// The machine the outcome was taken on: the state hash is bit-exact, and floating point differs
// in its last bits from one processor family to another (Bullet's arm64 build fuses
// multiply-adds), so the hash is compared only between outcomes of the same family.
const char* Architecture() {
#if defined(__aarch64__)
  return "aarch64";
#elif defined(__x86_64__)
  return "x86_64";
#else
  return "other";
#endif
}

std::string OutcomePath(const std::string& name) {
  return std::string(RS_GOLDEN_DIR) + "/" + name + ".json";
}

// The named fields of one object of the dump, those it has.
Json Pick(const Json& from, std::initializer_list<const char*> fields) {
  // A value that is not an object gives an empty object, and an absent field is left out rather
  // than set to null, so Compare later lists it as missing or new.
  Json out = Json::object();
  for (const char* f : fields)
    if (from.is_object() && from.contains(f)) out[f] = from[f];
  return out;
}

std::string Show(const Json& v) {
  std::string s = v.dump();
  return s.size() > 80 ? s.substr(0, 77) + "..." : s;
}

// Walks both trees together and appends a line to `out` for each mismatch instead of stopping at
// the first. `position` stays true for everything below a "position" key, so the coordinates
// inside it get the wider tolerance.
void Compare(const Json& kept, const Json& now, const std::string& path, bool position,
             std::vector<std::string>& out) {
  if (kept.is_number() && now.is_number()) {
    const double a = kept.get<double>(), b = now.get<double>();
    const bool whole = kept.is_number_integer() && now.is_number_integer();
    // Two integers must match exactly: 9000 against 9001 differs. If either side is fractional the
    // tolerance applies, so 2 against 2.0005 agrees.
    const double within = whole ? 0.0 : position ? kPositionTolerance : kFigureTolerance;
    // Negated so that a NaN, for which every comparison is false, counts as a difference.
    if (!(std::fabs(a - b) <= within))
      out.push_back(path + ": kept " + Show(kept) + ", now " + Show(now));
    return;
  }
  if (kept.is_object() && now.is_object()) {
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      const std::string p = path.empty() ? it.key() : path + "." + it.key();
      if (!now.contains(it.key()))
        out.push_back(p + ": kept " + Show(it.value()) + ", now missing");
      else
        Compare(it.value(), now[it.key()], p, position || it.key() == "position", out);
    }
    // The first pass sees only the kept keys; this one finds those that exist only in the new
    // outcome.
    for (auto it = now.begin(); it != now.end(); ++it)
      if (!kept.contains(it.key()))
        out.push_back((path.empty() ? it.key() : path + "." + it.key()) + ": new, now " +
                      Show(it.value()));
    return;
  }
  if (kept.is_array() && now.is_array()) {
    // One entry more or less would shift the rest, so unequal lengths give a single line and no
    // comparison by index.
    if (kept.size() != now.size()) {
      out.push_back(path + ": kept " + std::to_string(kept.size()) + " entries " + Show(kept) +
                    ", now " + std::to_string(now.size()) + " " + Show(now));
      return;
    }
    for (size_t i = 0; i < kept.size(); ++i)
      Compare(kept[i], now[i], path + "[" + std::to_string(i) + "]", position, out);
    return;
  }
  // Strings, booleans, nulls and values of differing types end up here and must be equal.
  if (kept != now) out.push_back(path + ": kept " + Show(kept) + ", now " + Show(now));
}

}  // namespace

Json TakeOutcome() {
  const Json d = StateDump::Get().Take();
  Json out = Json::object();
  out["scene"] = d.value("scene", Json());
  const Json store = d.value("store", Json::object());
  out["store"] = store;
  if (d.contains("player") && d["player"].is_object())
    out["player"] = Pick(
        d["player"], {"position", "inMoto", "inCarro", "ragdolled", "ragdolledTimes", "onFoot"});
  // Both lists are written even when the dump lacks them, as empty arrays.
  for (const char* list : {"bikes", "cars"}) {
    Json items = Json::array();
    if (d.contains(list) && d[list].is_array())
      for (const auto& item : d[list])
        items.push_back(Pick(item, {"name", "index", "position", "inMoto", "statusEngine",
                                    "engineIsOn", "isOnWheelie"}));
    out[list] = items;
  }
  if (d.contains("trailer") && d["trailer"].is_object())
    out["trailer"] = Pick(d["trailer"], {"position", "hitched", "slots"});
  out["notifications"] = d.value("notifications", Json::array());
  out["stateHash"] = d.value("stateHash", Json());
  out["stateHashArchitecture"] = Architecture();
  return out;
}

std::vector<std::string> Differences(const Json& kept, const Json& now) {
  std::vector<std::string> out;
  if (kept.value("stateHashArchitecture", "") == now.value("stateHashArchitecture", "")) {
    Compare(kept, now, "", false, out);
    return out;
  }
  // Works on copies, with both fields removed from each side so that neither shows up as a
  // difference.
  Json a = kept, b = now;
  for (Json* j : {&a, &b}) {
    j->erase("stateHash");
    j->erase("stateHashArchitecture");
  }
  Compare(a, b, "", false, out);
  return out;
}

std::string CheckOutcome(const std::string& name) {
  const Json now = TakeOutcome();
  const std::string path = OutcomePath(name);
  Json kept;
  bool have = false;
  if (std::ifstream in(path); in) {
    try {
      kept = Json::parse(in);
      have = true;
    } catch (const std::exception& e) {
      // While recording, an unreadable file counts as none kept and is overwritten below.
      if (!Recording()) return "the kept outcome " + path + " cannot be read: " + e.what();
    }
  }
  // Worked out before the file is rewritten, so recording can still say what changed. It is also
  // empty when nothing was kept, which is why `have` is tested before an empty list is taken as
  // agreement.
  const std::vector<std::string> diff = have ? Differences(kept, now) : std::vector<std::string>{};
  if (Recording()) {
    std::ofstream(path) << now.dump(2) << "\n";
    if (!have)
      std::printf("golden ride %s: recorded for the first time\n", name.c_str());
    else if (diff.empty())
      std::printf("golden ride %s: unchanged\n", name.c_str());
    else {
      std::printf("golden ride %s: recorded afresh; what changed:\n", name.c_str());
      for (const std::string& d : diff) std::printf("  %s\n", d.c_str());
    }
    return "";
  }
  if (!have)
    return "no kept outcome for the golden ride '" + name + "' (" + path +
           "): record it with scripts/golden --record";
  if (diff.empty()) {
    if (kept.value("stateHashArchitecture", "") != now.value("stateHashArchitecture", ""))
      std::printf(
          "golden ride %s: the same outcome; its state hash, kept on %s, is not "
          "compared on %s\n",
          name.c_str(), kept.value("stateHashArchitecture", "?").c_str(), Architecture());
    return "";
  }
  std::ostringstream report;
  report << "the golden ride '" << name << "' ended differently from its kept outcome:\n";
  for (const std::string& d : diff) report << "  " << d << "\n";
  report << "if the change is meant, record the rides afresh with scripts/golden --record";
  return report.str();
}

}  // namespace rs::golden
