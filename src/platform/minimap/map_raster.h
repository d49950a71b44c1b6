#pragma once
// The minimap's drawing on the CPU: the whole town is rasterised once into a palette image
// (one byte a pixel), and each redraw copies the window around the player out of it and
// draws the route and the markers over it.

#include <array>
#include <cstdint>
#include <vector>

#include "core/math.h"
#include "platform/ui_draw.h"

namespace rs {

struct MinimapMap;

enum class MapInk : uint8_t { Ground, Block, Park, Plaza, Water, Road, Outside, Count };

struct Rgba {
  uint8_t r, g, b, a;
};

class MapRaster {
 public:
  // Rasterises the map at metresPerPixel.
  MapRaster(const MinimapMap& map, float metresPerPixel);

  int width() const { return width_; }
  int height() const { return height_; }
  // The ink under a world point; Outside beyond the map.
  MapInk At(float x, float z) const;

  // The raster pixel a window centred on `centre` is aligned to: Blit's picture of the map
  // is the same for every centre in one cell.
  glm::ivec2 CellOf(Vec2 centre) const;
  // Fills `out` (size x size, RGBA) with the map window centred on `centre`.
  void Blit(UiTexture& out, Vec2 centre, float metresPerPixel) const;

 private:
  void FillRect(Vec2 min, Vec2 max, MapInk ink);
  void FillSegment(Vec2 a, Vec2 b, float width, MapInk ink);

  Vec2 origin_;  // world (x, z) of the image's left, top-row edge: max z
  float mpp_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;       // MapInk, row 0 at max z
  mutable std::vector<int> columns_;  // Blit's scratch: raster column per picture column
};

// Drawing over a texture in its own pixels (x right, y down).
namespace paint {
void Line(UiTexture& t, Vec2 a, Vec2 b, float width, Rgba c);
void Disc(UiTexture& t, Vec2 centre, float radius, Rgba c);
void Triangle(UiTexture& t, Vec2 p0, Vec2 p1, Vec2 p2, Rgba c);
}  // namespace paint

}  // namespace rs
