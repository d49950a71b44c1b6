#include "world/town/town_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rs {

namespace {

// A repeatable hash of a lattice point, in [0, 1).
float Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffffu) / float(0x1000000);
}

// Smooth value noise that wraps every `period` lattice cells, so the texture tiles.
float Noise(float x, float y, int period, uint32_t seed) {
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  float fx = x - float(ix), fy = y - float(iy);
  fx = fx * fx * (3.0f - 2.0f * fx);
  fy = fy * fy * (3.0f - 2.0f * fy);
  auto at = [&](int i, int j) {
    return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed);
  };
  const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
  const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
  return a + (b - a) * fy;
}

// Noise of a few octaves over a texture of `size` pixels, `cells` lattice cells across.
float Fractal(int x, int y, int size, int cells, uint32_t seed) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int octave = 0; octave < 3; ++octave, cells *= 2, weight *= 0.5f) {
    const float scale = float(cells) / float(size);
    sum += Noise(float(x) * scale, float(y) * scale, cells, seed + uint32_t(octave)) * weight;
    total += weight;
  }
  return sum / total;
}

template <class Shade>
std::shared_ptr<Texture> Make(int size, Shade shade) {
  auto t = std::make_shared<Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) t->SetPixel(x, y, shade(x, y));
  t->MarkChanged();
  return t;
}

Vec4 Grey(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return Vec4(v, v, v, 1.0f);
}

}  // namespace

std::shared_ptr<Texture> AsphaltTexture() {
  constexpr int kSize = 128;
  return Make(kSize, [](int x, int y) {
    const float wear = Fractal(x, y, kSize, 4, 11u);
    const float speckle = Hash(x, y, 12u);
    return Grey(0.86f + 0.22f * (wear - 0.5f) + 0.16f * (speckle - 0.5f) +
                (speckle > 0.97f ? 0.18f : 0.0f));
  });
}

std::shared_ptr<Texture> PavingTexture() {
  constexpr int kSize = 128, kSlab = 32;  // four slabs across: a metre each at 4 m a tile
  return Make(kSize, [](int x, int y) {
    const int sx = x / kSlab, sy = y / kSlab;
    const int ex = std::min(x % kSlab, kSlab - 1 - x % kSlab);
    const int ey = std::min(y % kSlab, kSlab - 1 - y % kSlab);
    if (std::min(ex, ey) < 1) return Grey(0.62f);  // the joints
    const float slab = 0.9f + 0.1f * Hash(sx, sy, 21u);
    const float grain = 0.08f * (Fractal(x, y, kSize, 8, 22u) - 0.5f);
    return Grey(slab + grain - (std::min(ex, ey) < 2 ? 0.05f : 0.0f));
  });
}

std::shared_ptr<Texture> GrassTexture() {
  constexpr int kSize = 128;
  return Make(kSize, [](int x, int y) {
    const float clumps = Fractal(x, y, kSize, 4, 31u);
    const float blades = Hash(x, y, 32u);
    const float v = 0.82f + 0.3f * (clumps - 0.5f) + 0.12f * (blades - 0.5f);
    // Drier, yellower patches where the clumps are light.
    return Vec4(std::clamp(v + 0.06f * clumps, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f),
                std::clamp(v - 0.08f * clumps, 0.0f, 1.0f), 1.0f);
  });
}

}  // namespace rs
