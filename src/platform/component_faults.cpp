#include "platform/component_faults.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>

#include "core/log.h"
#include "platform/engine_state.h"
#include "platform/scene.h"

namespace rs {

namespace {

// A fault as it repeats: the component (by handle, so a later component at the same address
// is another), and the empty reference's address or, for any other fault, its text.
struct FaultKey {
  uint32_t index, generation;
  uintptr_t what;
  bool operator==(const FaultKey&) const = default;
};
struct FaultKeyHash {
  size_t operator()(const FaultKey& k) const {
    return std::hash<uint64_t>()((uint64_t(k.index) << 32) ^ k.generation) ^
           (std::hash<uintptr_t>()(k.what) * 31u);
  }
};

// Bounded, so a component whose fault text changes every frame cannot grow it without end:
// past the bound, faults are logged as they come.
constexpr size_t kMaxRemembered = 4096;
std::unordered_set<FaultKey, FaultKeyHash> g_reported;
int64_t g_repeated = 0;

void Forget() {
  g_reported.clear();
  g_repeated = 0;
}
[[maybe_unused]] const bool kForgetOnLoad = EngineState::OnSceneLoad(&Forget);

// "rs::GameObject" for the mangled name, without the namespace a reader knows.
std::string ReadableName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string out = status == 0 && name ? name.get() : type.name();
  if (out.rfind("rs::", 0) == 0) out.erase(0, 4);
  return out;
}

}  // namespace

void detail::ThrowMissing(const std::type_info& type, const void* reference) {
  const std::string name = ReadableName(type);
  const bool vowel =
      !name.empty() && std::string_view("AEIOU").find(name[0]) != std::string_view::npos;
  throw MissingReference(std::string("missing reference to ") + (vowel ? "an " : "a ") + name +
                             " (set it in the scene, or test it before use)",
                         reference);
}

void ReportComponentFault(const Component* c, std::string_view callback, const std::exception& e) {
  const ObjectHandle h = HandleOf(c);
  const auto* missing = dynamic_cast<const MissingReference*>(&e);
  const uintptr_t what = missing && missing->reference()
                             ? reinterpret_cast<uintptr_t>(missing->reference())
                             : std::hash<std::string_view>()(e.what());
  const FaultKey key{h.index, h.generation, what};
  if (g_reported.count(key) != 0) {
    ++g_repeated;
    return;
  }
  if (g_reported.size() < kMaxRemembered) g_reported.insert(key);
  std::string line;
  if (!callback.empty()) line.append(callback).append(" of ");
  line += ReadableName(typeid(*c)) + " on '" + c->gameObject()->name() + "': " + e.what();
  Log::Error(line);
}

int64_t RepeatedComponentFaults() {
  return g_repeated;
}

}  // namespace rs
