#include "app/state_hash.h"

#include <string>
#include <variant>

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace rs {

namespace {

// 64-bit FNV-1a over the bytes it is given.
struct Fnv1a {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void Add(const std::string& s) { Add(s.data(), s.size() + 1); }
};

}  // namespace

uint64_t GameStateHash(int* bodies) {
  Fnv1a hash;
  int n = 0;
  if (Scene* scene = Scene::Active())
    for (RigidBody* rb : scene->ComponentsOfType<RigidBody>(true)) {
      const Vec3 p = rb->transform()->position();
      const Quat q = rb->transform()->rotation();
      hash.Add(&p, sizeof p);
      hash.Add(&q, sizeof q);
      ++n;
    }
  for (const auto& [key, value] : KeyValueStore::Get().values()) {
    hash.Add(key);
    if (const int32_t* i = std::get_if<int32_t>(&value))
      hash.Add(i, sizeof *i);
    else
      hash.Add(std::get<std::string>(value));
  }
  if (bodies) *bodies = n;
  return hash.h;
}

}  // namespace rs
