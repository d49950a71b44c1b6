#pragma once
// Reads a fuzzer's bytes as a structured record: small choices, 32-bit numbers and short
// texts, each taken from the front. Past the end every read gives zero or an empty text, so
// any input, however short, is a whole record.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <memory>

#include "core/log.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace rs::fuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
    int32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
  }
  // Up to 255 bytes, as long as the first byte says.
  std::string Text() {
    const size_t n = Byte();
    std::string out;
    for (size_t i = 0; i < n && !empty(); ++i) out += char(Byte());
    return out;
  }

  // What a store may hold under a key, as the next byte picks: nothing, a whole number (a
  // small one now and then, so in-range choices come up often) or a text.
  void StoreValue(KeyValueStore& store, const std::string& key) {
    switch (Byte() % 4) {
      case 0:
        break;
      case 1:
        store.SetInt(key, Int());
        break;
      case 2:
        store.SetInt(key, int32_t(Byte() % 8) - 2);
        break;
      default:
        store.SetString(key, Text());
        break;
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// One input's world: a quiet log, an empty store in memory and an empty active scene, all
// let go when the input is done.
struct Fresh {
  explicit Fresh(const char* sceneName) : scene_(std::make_unique<Scene>(sceneName)) {
    Log::SetEcho(false);
    Log::Clear();
    KeyValueStore::SetCurrent(store.get());
    Scene::SetActive(scene_.get());
  }
  // The scene goes first, while the store it may still write to is current.
  ~Fresh() {
    Scene::SetActive(nullptr);
    scene_.reset();
    KeyValueStore::SetCurrent(nullptr);
  }
  Scene& scene() { return *scene_; }

  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();

 private:
  std::unique_ptr<Scene> scene_;
};

}  // namespace rs::fuzz
