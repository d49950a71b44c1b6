/*
 * Folds raw bytes into one 64-bit number, body poses first and then the store. The result depends
 * on order and on exact bits, so even the smallest float difference in a pose changes the bytes
 * hashed.
 */
#include "records/state_hash.h"

#include <string>
#include <variant>

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace rs {

namespace {
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  // The closing zero byte is hashed too, so "ab" followed by "c" feeds different bytes from "a"
  // followed by "bc".
  void Add(const std::string& s) { Add(s.data(), s.size() + 1); }
};
}  // namespace

uint64_t PlayStateHash(const Scene* scene) {
  Fnv hash;
  if (scene)
    for (RigidBody* rb : scene->ComponentsOfType<RigidBody>(true)) {
      const Vec3 p = rb->transform()->position();
      const Quat q = rb->transform()->rotation();
      hash.Add(&p, sizeof p);
      hash.Add(&q, sizeof q);
    }
  for (const auto& [key, value] : KeyValueStore::Get().values()) {
    hash.Add(key);
    if (const int32_t* i = std::get_if<int32_t>(&value))
      hash.Add(i, sizeof *i);
    else
      hash.Add(std::get<std::string>(value));
  }
  return hash.h;
}

}  // namespace rs
