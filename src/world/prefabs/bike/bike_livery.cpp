#include "world/prefabs/bike/bike_livery.h"

#include <cmath>

#include "platform/rendering/material.h"

namespace rs {

namespace {

constexpr int kSize = 64;

Vec3 Mix(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}

// The band widths of a style's graphics, as distances from the panel's centre line (0) to
// its edges (1): the centre stripe, its pinstripe, and where the lower colour starts.
struct Graphic {
  float stripe, pinstripe, edge;
};

Graphic GraphicOf(const std::string& style) {
  if (style == "sport") return {0.22f, 0.32f, 0.62f};
  if (style == "trail") return {0.1f, 0.18f, 0.48f};
  if (style == "scooter") return {0.0f, 0.1f, 0.56f};
  if (style == "chopper") return {0.06f, 0.12f, 0.4f};
  if (style == "naked") return {0.14f, 0.2f, 0.56f};
  return {0.16f, 0.24f, 0.66f};  // street
}

}  // namespace

std::shared_ptr<Texture> MakeBikeLivery(const BikeLook& look, int slot) {
  auto t = std::make_shared<Texture>(kSize, kSize);
  t->repeat = false;
  const Vec3 white(1.0f);
  const Graphic g = GraphicOf(look.style);
  // A bike white from the factory carries its second colour as the lower tone.
  const bool light = look.primary.r + look.primary.g + look.primary.b > 2.4f;
  const Vec3 lower = light ? look.secondary : look.primary;
  for (int y = 0; y < kSize; ++y) {
    // 0 on the panel's centre line, 1 at its edges.
    const float d = std::fabs((float(y) + 0.5f) / float(kSize) - 0.5f) * 2.0f;
    Vec3 c;
    if (slot == 0) {
      // Light enough over most of the panel that any paint reads as itself; the catalogue
      // colour itself at the edges, where a two-tone bike carries its darker half.
      if (d < g.stripe)
        c = white;
      else if (d < g.pinstripe)
        c = Mix(look.secondary, white, 0.15f);
      else if (d < g.edge)
        c = Mix(look.primary, white, 0.45f);
      else if (d < g.edge + 0.05f)
        c = Mix(look.tertiary, white, 0.2f);
      else
        c = Mix(lower, white, 0.12f);
    } else {
      // Frames and rims: a light tone of the colour, its full depth along the edges.
      const Vec3 colour = slot == 1 ? look.secondary : look.tertiary;
      c = d < 0.7f ? Mix(colour, white, 0.45f) : Mix(colour, white, 0.15f);
    }
    for (int x = 0; x < kSize; ++x) t->SetPixel(x, y, Vec4(c, 1.0f));
  }
  t->MarkChanged();
  return t;
}

}  // namespace rs
