/*
 * Holds the texture and material data along with the mipmap builder. Textures are filled on the
 * CPU and carry an id from a shared counter, which changes only when MarkChanged is called, so
 * pixel edits have to be followed by that call. Materials keep their named floats in a map, and
 * the mip chain is computed from a texture's current pixels without altering it.
 */
#include "platform/rendering/material.h"

#include <algorithm>
#include <atomic>

namespace rs {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};

// Clamps, then rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes 255.
uint8_t ToByte(float v) {
  return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Texture::Texture(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      rgba_(size_t(width_) * height_ * 4, 255),
      id_(g_nextTextureId++) {}

void Texture::SetPixel(int x, int y, Vec4 c) {
  // Pixels outside the image are ignored, so callers may draw past the edges.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &rgba_[(size_t(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

void Texture::MarkChanged() {
  id_ = g_nextTextureId++;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cellPixels, Vec4 a, Vec4 b) {
  auto t = std::make_shared<Texture>(size, size);
  // At least 1, since it divides below.
  cellPixels = std::max(1, cellPixels);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      t->SetPixel(x, y, ((x / cellPixels + y / cellPixels) % 2) ? b : a);
  t->MarkChanged();
  return t;
}

Material::Material(std::string name, Vec4 color) : name(std::move(name)), color(color) {}

bool Material::HasProperty(const std::string& property) const {
  return floats_.count(property) != 0;
}

float Material::GetFloat(const std::string& property) const {
  // Uses find rather than [], which would insert the missing name and make HasProperty report it.
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(const std::string& property, float value) {
  floats_[property] = value;
}

std::vector<MipLevel> BuildMipChain(const Texture& texture, int dropLevels) {
  std::vector<MipLevel> chain;
  chain.push_back({texture.width(), texture.height(), texture.pixels()});
  while (chain.back().width > 1 || chain.back().height > 1) {
    const MipLevel& a = chain.back();
    // Halving rounds down but stops at 1, so 5x3 goes to 2x1 and then 1x1.
    MipLevel b{std::max(1, a.width / 2), std::max(1, a.height / 2), {}};
    b.rgba.resize(size_t(b.width) * b.height * 4);
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              // The clamp matters when a side is already 1: the same row or column is then sampled
              // twice.
              const int sx = std::min(a.width - 1, x * 2 + dx);
              const int sy = std::min(a.height - 1, y * 2 + dy);
              sum += a.rgba[(size_t(sy) * a.width + sx) * 4 + c];
            }
          // Adding 2 rounds to nearest: a sum of 43 gives 11, where plain division gives 10.
          b.rgba[(size_t(y) * b.width + x) * 4 + c] = uint8_t((sum + 2) / 4);
        }
    chain.push_back(std::move(b));
  }
  // Three levels with dropLevels 5 drop only 2, leaving the 1x1 level.
  const int drop = std::clamp(dropLevels, 0, int(chain.size()) - 1);
  chain.erase(chain.begin(), chain.begin() + drop);
  return chain;
}

}  // namespace rs
