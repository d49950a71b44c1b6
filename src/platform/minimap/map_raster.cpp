/*
 * Paints a town map into a grid of ink numbers and samples that grid for points and picture
 * windows. The constructor lays ground, patches and roads in that order, each replacing what is
 * under it. Blit overwrites the whole picture, so the paint shapes, which blend over it through
 * Put, must come afterwards. World z rises up the image while rows count down, so conversions
 * subtract z from the top edge.
 */
#include "platform/minimap/map_raster.h"

#include <algorithm>
#include <cmath>

#include "platform/minimap.h"

namespace rs {

namespace {

// Indexed by MapInk value, so entries must follow the enum's order; an ink without an entry would
// be fully transparent.
constexpr std::array<Rgba, size_t(MapInk::Count)> kPalette = {{
    {86, 122, 70, 235},    // Ground: grass
    {150, 140, 128, 235},  // Block: buildings and pavements
    {70, 150, 70, 235},    // Park
    {196, 190, 176, 235},  // Plaza
    {64, 110, 170, 235},   // Water
    {52, 54, 60, 245},     // Road
    {20, 24, 28, 200},     // Outside the town
}};

// Clamping t gives strokes round ends. A segment of no length counts as a point, which Disc relies
// on.
float SegmentDistanceSq(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float lenSq = glm::dot(ab, ab);
  float t = lenSq > 0.0f ? std::clamp(glm::dot(p - a, ab) / lenSq, 0.0f, 1.0f) : 0.0f;
  Vec2 d = p - (a + ab * t);
  return glm::dot(d, d);
}

void Put(UiTexture& t, int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= t.width || y >= t.height) return;
  uint8_t* p = &t.rgba[(size_t(y) * t.width + x) * 4];
  // Straight alpha over what is there.
  float a = c.a / 255.0f;
  // Stays between the old and new value, so it fits a byte: 100 under 200 at alpha 128 gives 150.
  p[0] = uint8_t(std::lround(p[0] + (c.r - p[0]) * a));
  p[1] = uint8_t(std::lround(p[1] + (c.g - p[1]) * a));
  p[2] = uint8_t(std::lround(p[2] + (c.b - p[2]) * a));
  p[3] = std::max(p[3], c.a);
}

}  // namespace

MapRaster::MapRaster(const MinimapMap& map, float metresPerPixel) : mpp_(metresPerPixel) {
  Vec2 size = map.worldMax - map.worldMin;
  // Rounded up to keep a partly covered last column: 200 m at 3 m a pixel makes 67.
  width_ = std::max(1, int(std::ceil(size.x / mpp_)));
  height_ = std::max(1, int(std::ceil(size.y / mpp_)));
  origin_ = Vec2(map.worldMin.x, map.worldMax.y);
  pixels_.assign(size_t(width_) * height_, uint8_t(MapInk::Ground));
  for (const MinimapMap::Patch& p : map.patches) {
    MapInk ink = p.area == MinimapMap::Area::Park    ? MapInk::Park
                 : p.area == MinimapMap::Area::Plaza ? MapInk::Plaza
                 : p.area == MinimapMap::Area::Water ? MapInk::Water
                                                     : MapInk::Block;
    FillRect(p.min, p.max, ink);
  }
  for (const MinimapMap::Road& r : map.roads) FillSegment(r.a, r.b, r.width, MapInk::Road);
}

MapInk MapRaster::At(float x, float z) const {
  // A plain cast would turn -0.3 into 0 and count a point just off the map as inside.
  int px = int(std::floor((x - origin_.x) / mpp_));
  int py = int(std::floor((origin_.y - z) / mpp_));
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return MapInk::Outside;
  return MapInk(pixels_[size_t(py) * width_ + px]);
}

void MapRaster::FillRect(Vec2 min, Vec2 max, MapInk ink) {
  int x0 = std::max(0, int(std::floor((min.x - origin_.x) / mpp_)));
  // Inclusive, hence the -1: at 1 m a pixel, a patch 10 to 20 m from the left edge fills columns
  // 10 to 19.
  int x1 = std::min(width_ - 1, int(std::ceil((max.x - origin_.x) / mpp_)) - 1);
  int y0 = std::max(0, int(std::floor((origin_.y - max.y) / mpp_)));
  int y1 = std::min(height_ - 1, int(std::ceil((origin_.y - min.y) / mpp_)) - 1);
  for (int y = y0; y <= y1; ++y)
    std::fill(pixels_.begin() + size_t(y) * width_ + x0,
              pixels_.begin() + size_t(y) * width_ + x1 + 1, uint8_t(ink));
}

void MapRaster::FillSegment(Vec2 a, Vec2 b, float width, MapInk ink) {
  // In image pixels, so the test below is per pixel centre.
  auto toImage = [&](Vec2 w) { return Vec2((w.x - origin_.x) / mpp_, (origin_.y - w.y) / mpp_); };
  Vec2 ia = toImage(a), ib = toImage(b);
  // An 8 m road at 2 m a pixel reaches 2 pixels each side. The round ends close the joints where
  // roads meet at an angle.
  float r = 0.5f * width / mpp_;
  int x0 = std::max(0, int(std::floor(std::min(ia.x, ib.x) - r)));
  int x1 = std::min(width_ - 1, int(std::ceil(std::max(ia.x, ib.x) + r)));
  int y0 = std::max(0, int(std::floor(std::min(ia.y, ib.y) - r)));
  int y1 = std::min(height_ - 1, int(std::ceil(std::max(ia.y, ib.y) + r)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (SegmentDistanceSq(Vec2(x + 0.5f, y + 0.5f), ia, ib) <= r * r)
        pixels_[size_t(y) * width_ + x] = uint8_t(ink);
}

// At 1 m a pixel, a centre 10.4 m from the left edge is in cell 10 and one at 10.6 m in cell 11.
// This matches Blit only when both use the same scale.
glm::ivec2 MapRaster::CellOf(Vec2 centre) const {
  // Picture column x reads raster column floor((centre.x - origin.x) / mpp + 0.5) + x - half
  // (half a whole number), and rows likewise.
  return {int(std::floor((centre.x - origin_.x) / mpp_ + 0.5f)),
          int(std::floor((origin_.y - centre.y) / mpp_ + 0.5f))};
}

// The caller sizes out.rgba first. The scratch list is written although the method is const, so
// two calls on one raster must not overlap.
void MapRaster::Blit(UiTexture& out, Vec2 centre, float metresPerPixel) const {
  // The raster's column for each picture column and its row for each picture row, found
  // once, so the loop below is one palette look-up a pixel.
  const float half = 0.5f * out.width;
  columns_.resize(size_t(out.width));
  for (int x = 0; x < out.width; ++x) {
    float wx = centre.x + (x + 0.5f - half) * metresPerPixel;
    int px = int(std::floor((wx - origin_.x) / mpp_));
    columns_[size_t(x)] = px >= 0 && px < width_ ? px : -1;
  }
  const Rgba outside = kPalette[size_t(MapInk::Outside)];
  for (int y = 0; y < out.height; ++y) {
    float z = centre.y - (y + 0.5f - 0.5f * out.height) * metresPerPixel;
    int py = int(std::floor((origin_.y - z) / mpp_));
    uint8_t* row = &out.rgba[size_t(y) * out.width * 4];
    const uint8_t* src = py >= 0 && py < height_ ? &pixels_[size_t(py) * width_] : nullptr;
    for (int x = 0; x < out.width; ++x) {
      int px = columns_[size_t(x)];
      Rgba c = src && px >= 0 ? kPalette[src[px]] : outside;
      row[x * 4 + 0] = c.r;
      row[x * 4 + 1] = c.g;
      row[x * 4 + 2] = c.b;
      row[x * 4 + 3] = c.a;
    }
  }
}

namespace paint {

void Line(UiTexture& t, Vec2 a, Vec2 b, float width, Rgba c) {
  float r = 0.5f * width;
  int x0 = std::max(0, int(std::floor(std::min(a.x, b.x) - r)));
  int x1 = std::min(t.width - 1, int(std::ceil(std::max(a.x, b.x) + r)));
  int y0 = std::max(0, int(std::floor(std::min(a.y, b.y) - r)));
  int y1 = std::min(t.height - 1, int(std::ceil(std::max(a.y, b.y) + r)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (SegmentDistanceSq(Vec2(x + 0.5f, y + 0.5f), a, b) <= r * r) Put(t, x, y, c);
}

void Disc(UiTexture& t, Vec2 centre, float radius, Rgba c) {
  Line(t, centre, centre, 2 * radius, c);
}

void Triangle(UiTexture& t, Vec2 p0, Vec2 p1, Vec2 p2, Rgba c) {
  auto edge = [](Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  };
  // Twice the signed area. Dividing by it below cancels the winding, so corners may come in either
  // order, and a flat triangle has to leave before that division.
  float area = edge(p0, p1, p2);
  if (area == 0.0f) return;
  int x0 = std::max(0, int(std::floor(std::min({p0.x, p1.x, p2.x}))));
  int x1 = std::min(t.width - 1, int(std::ceil(std::max({p0.x, p1.x, p2.x}))));
  int y0 = std::max(0, int(std::floor(std::min({p0.y, p1.y, p2.y}))));
  int y1 = std::min(t.height - 1, int(std::ceil(std::max({p0.y, p1.y, p2.y}))));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      Vec2 p(x + 0.5f, y + 0.5f);
      // For corners (0,0), (4,0), (0,4) the divisor is 16 and the pixel centre (0.5,0.5) gets
      // 0.75, 0.125 and 0.125; a negative weight means the pixel is outside that edge.
      float w0 = edge(p1, p2, p) / area, w1 = edge(p2, p0, p) / area, w2 = edge(p0, p1, p) / area;
      if (w0 >= 0 && w1 >= 0 && w2 >= 0) Put(t, x, y, c);
    }
}

}  // namespace paint

}  // namespace rs
