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

Vec4 Rgb(int r, int g, int b) {
  return Vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

Vec4 Shade(Vec4 c, float f) {
  return Vec4(glm::clamp(Vec3(c) * f, Vec3(0.0f), Vec3(1.0f)), 1.0f);
}

bool In(int x, int y, int x0, int y0, int x1, int y1) {
  return x >= x0 && x < x1 && y >= y0 && y < y1;
}

// Plaster colours of the town: warm pastels as the late sun finds them.
const Vec4 kPlaster[kFacadeColours] = {Rgb(222, 204, 166), Rgb(196, 118, 96),  Rgb(232, 226, 212),
                                       Rgb(134, 164, 186), Rgb(232, 190, 112), Rgb(156, 176, 136),
                                       Rgb(214, 150, 158), Rgb(178, 166, 200)};

constexpr int kBayPixels = 64;     // one 4 m bay across
constexpr int kStoreyPixels = 64;  // one 3.5 m storey up

// A glass pane: dark, bluer at the bottom, a pale sky reflection across its top half.
Vec4 Glass(int x, int y, int x0, int y0, int x1, int y1) {
  const float u = float(x - x0) / float(x1 - x0), v = float(y - y0) / float(y1 - y0);
  const float sky = (u + v > 1.1f && u + v < 1.45f) ? 0.12f : 0.0f;
  return Vec4(0.16f + sky + 0.1f * v, 0.22f + sky + 0.12f * v, 0.3f + sky + 0.12f * v, 1.0f);
}

// A window with a light frame, a cross bar and a sill, in the box (x0, y0)-(x1, y1).
bool Window(int x, int y, int x0, int y0, int x1, int y1, Vec4& out) {
  if (In(x, y, x0 - 2, y0 - 3, x1 + 2, y0)) {  // the sill
    out = Rgb(236, 232, 222);
    return true;
  }
  if (!In(x, y, x0, y0, x1, y1)) return false;
  const bool frame = !In(x, y, x0 + 2, y0 + 2, x1 - 2, y1 - 2);
  const bool bar = std::abs(x - (x0 + x1) / 2) < 1 || std::abs(y - (y0 + 2 * y1) / 3) < 1;
  out = frame || bar ? Rgb(240, 238, 230) : Glass(x, y, x0, y0, x1, y1);
  return true;
}

// One storey of one kind at (x, y) in its own cell, over the plaster colour.
Vec4 Storey(FacadeKind kind, int x, int y, Vec4 plaster, uint32_t seed) {
  const float grain =
      0.05f * (Fractal(x, y, 128, 16, seed) - 0.5f) + 0.02f * (Hash(x, y, seed) - 0.5f);
  Vec4 wall = Shade(plaster, 1.0f + grain);
  Vec4 out = wall;
  const int bx = x % kBayPixels;  // across the bay
  switch (kind) {
    case FacadeKind::Windows:
      if (Window(bx, y, 18, 20, 46, 52, out)) return out;
      if (y >= 61) return Shade(plaster, 1.12f);  // the band between storeys
      return wall;
    case FacadeKind::Balconies:
      // A tall window onto a balcony with an iron railing and a slab under it.
      if (In(bx, y, 8, 8, 56, 10)) return Rgb(200, 196, 188);
      if (In(bx, y, 10, 10, 54, 24) && (bx % 5 == 0 || y >= 22)) return Rgb(46, 46, 50);
      if (Window(bx, y, 20, 10, 44, 54, out)) return out;
      if (In(bx, y, 12, 10, 19, 54) || In(bx, y, 45, 10, 52, 54))  // open shutters
        return (y / 3) % 2 ? Rgb(70, 110, 90) : Rgb(60, 96, 78);
      if (y >= 61) return Shade(plaster, 1.12f);
      return wall;
    case FacadeKind::Shopfront: {
      // A shop window in the first bay, the shop's door in the second, an awning over both.
      if (y >= 50 && y < 58) return ((x / 8) % 2) ? Rgb(200, 60, 50) : Rgb(236, 232, 222);
      if (y < 4) return Shade(plaster, 0.7f);  // the plinth
      if (x < kBayPixels) {
        if (In(x, y, 6, 6, 60, 46))
          return In(x, y, 8, 8, 58, 44) ? Glass(x, y, 8, 8, 58, 44) : Rgb(60, 60, 64);
        return wall;
      }
      if (In(bx, y, 18, 0, 46, 46))
        return In(bx, y, 21, 3, 43, 43) ? Glass(bx, y, 21, 3, 43, 43) : Rgb(60, 60, 64);
      return wall;
    }
    case FacadeKind::Doorway:
      // A wooden front door in the first bay, a barred window in the second.
      if (y < 4) return Shade(plaster, 0.7f);
      if (x < kBayPixels) {
        if (In(x, y, 18, 0, 46, 44)) {
          if (!In(x, y, 20, 0, 44, 42)) return Rgb(236, 232, 222);
          const bool panel = In(x, y, 23, 4, 41, 20) || In(x, y, 23, 24, 41, 38);
          return panel ? Rgb(112, 70, 40) : Rgb(128, 82, 48);
        }
        return wall;
      }
      if (In(bx, y, 16, 16, 48, 44) && (bx % 6 == 0)) return Rgb(46, 46, 50);
      if (Window(bx, y, 16, 16, 48, 44, out)) return out;
      return wall;
  }
  return wall;
}

}  // namespace

Vec2 FacadeBand(int colour, FacadeKind kind) {
  const int rows = kFacadeColours * kFacadeKinds;
  const int row = std::clamp(colour, 0, kFacadeColours - 1) * kFacadeKinds + int(kind);
  // Half a pixel in at each edge, so the band never samples the storey next to it.
  const float px = 0.5f / float(rows * kStoreyPixels);
  return Vec2(float(row) / rows + px, float(row + 1) / rows - px);
}

std::shared_ptr<Texture> FacadeTexture() {
  const int width = 2 * kBayPixels, height = kFacadeColours * kFacadeKinds * kStoreyPixels;
  auto t = std::make_shared<Texture>(width, height);
  for (int c = 0; c < kFacadeColours; ++c)
    for (int k = 0; k < kFacadeKinds; ++k) {
      const int row = c * kFacadeKinds + k;
      for (int y = 0; y < kStoreyPixels; ++y)
        for (int x = 0; x < width; ++x)
          t->SetPixel(x, row * kStoreyPixels + y,
                      Storey(FacadeKind(k), x, y, kPlaster[c], 40u + uint32_t(c)));
    }
  t->MarkChanged();
  return t;
}

namespace {
constexpr int kPaintCell = 16;  // pixels per entry: its middle stays pure down the mipmaps
constexpr int kPaintGrid = 4;   // entries per row
}  // namespace

std::shared_ptr<Texture> PaintTexture() {
  const Vec4 colours[kPaintEntries] = {
      Rgb(150, 150, 146), Rgb(206, 204, 198), Rgb(118, 114, 110), Rgb(168, 84, 58),
      Rgb(96, 70, 48),    Rgb(46, 100, 48),   Rgb(78, 136, 60),   Rgb(120, 140, 62),
      Rgb(58, 62, 68),    Rgb(150, 104, 62),  Rgb(40, 84, 160),   Rgb(236, 236, 230),
      Rgb(120, 124, 128), Rgb(210, 80, 40),   Rgb(176, 128, 74),  Rgb(36, 36, 40)};
  const int size = kPaintCell * kPaintGrid;
  auto t = std::make_shared<Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      t->SetPixel(x, y, colours[(y / kPaintCell) * kPaintGrid + x / kPaintCell]);
  t->repeat = false;
  t->MarkChanged();
  return t;
}

Vec2 PaintUv(Paint entry) {
  const int i = int(entry);
  return (Vec2(float(i % kPaintGrid), float(i / kPaintGrid)) + 0.5f) / float(kPaintGrid);
}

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
