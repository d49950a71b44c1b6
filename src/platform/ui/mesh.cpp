/*
 * Appends vertices and indices to the draw list and counts the indices into batches. Quad, Fan and
 * Triangles check their input, pick a batch through BatchFor and then write; shapes built point by
 * point call BeginSolid, Vertex and Triangle instead. The solid texture and the clip are state
 * that later calls pick up, so set them before drawing.
 */
#include "platform/ui/mesh.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {
// Clamped first, as a value past 255 would wrap round in the byte; 0.5 gives 128.
uint8_t Byte(float v) {
  return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Compares with the last batch alone, since joining an earlier one would change the drawing order.
// Use the result before the next call, as adding a batch may move the others.
UiBatch& UiMesh::BatchFor(const UiTexture* texture) {
  auto& b = list_.batches;
  if (b.empty() || b.back().texture != texture || b.back().clipX != clipX_ ||
      b.back().clipY != clipY_ || b.back().clipW != clipW_ || b.back().clipH != clipH_) {
    UiBatch batch;
    batch.texture = texture;
    // A batch covers one unbroken run of indices from here, so its indices must be written before
    // another batch is opened.
    batch.firstIndex = uint32_t(list_.indices.size());
    batch.clipX = clipX_;
    batch.clipY = clipY_;
    batch.clipW = clipW_;
    batch.clipH = clipH_;
    b.push_back(batch);
  }
  return b.back();
}

void UiMesh::Quad(const UiRect& s, const UiRect& uvIn, Vec4 c, const UiTexture* texture) {
  if (s.w <= 0 || s.h <= 0 || c.a <= 0.0f) return;
  UiRect uv = uvIn;
  if (!texture && solid_) {
    texture = solid_;
    // Zero width and height put all four corners on the same texel.
    uv = UiRect{solidUv_.x, solidUv_.y, 0, 0};
  }
  UiBatch& batch = BatchFor(texture);
  const auto base = uint32_t(list_.vertices.size());
  const uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
  list_.vertices.push_back({s.x, s.y, uv.x, uv.y, r, g, b, a});
  list_.vertices.push_back({s.x + s.w, s.y, uv.x + uv.w, uv.y, r, g, b, a});
  list_.vertices.push_back({s.x + s.w, s.y + s.h, uv.x + uv.w, uv.y + uv.h, r, g, b, a});
  list_.vertices.push_back({s.x, s.y + s.h, uv.x, uv.y + uv.h, r, g, b, a});
  // Two triangles share the diagonal from the top-left corner. With 4 vertices already in the list
  // they are 4, 5, 6 and 4, 6, 7.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + i);
  batch.indexCount += 6;
}

void UiMesh::Fan(const std::vector<Vec2>& p, const std::vector<Vec2>& uv, Vec4 c,
                 const UiTexture* texture) {
  if (p.size() < 3 || uv.size() != p.size() || c.a <= 0.0f) return;
  const bool solid = !texture && solid_;
  if (solid) texture = solid_;
  UiBatch& batch = BatchFor(texture);
  const auto base = uint32_t(list_.vertices.size());
  const uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
  for (size_t i = 0; i < p.size(); ++i)
    list_.vertices.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, r, g, b, a});
  // n points make n - 2 triangles: 5 points give 3, or 9 indices.
  for (uint32_t i = 1; i + 1 < p.size(); ++i) {
    list_.indices.push_back(base);
    list_.indices.push_back(base + i);
    list_.indices.push_back(base + i + 1);
    batch.indexCount += 3;
  }
}

void UiMesh::Triangles(const std::vector<Vec2>& p, const std::vector<Vec4>& c,
                       const std::vector<uint32_t>& idx) {
  if (p.empty() || c.size() != p.size() || idx.size() % 3 != 0) return;
  // Checked before anything is written, so a bad index leaves the list untouched.
  for (uint32_t i : idx)
    if (i >= p.size()) return;
  UiBatch& batch = BatchFor(solid_);
  const auto base = uint32_t(list_.vertices.size());
  for (size_t i = 0; i < p.size(); ++i)
    list_.vertices.push_back({p[i].x, p[i].y, solidUv_.x, solidUv_.y, Byte(c[i].r), Byte(c[i].g),
                              Byte(c[i].b), Byte(c[i].a)});
  for (uint32_t i : idx) list_.indices.push_back(base + i);
  batch.indexCount += uint32_t(idx.size());
}

// The index returned counts from the start of the whole list, so it goes straight into Triangle.
uint32_t UiMesh::Vertex(Vec2 p, Vec4 c) {
  list_.vertices.push_back(
      {p.x, p.y, solidUv_.x, solidUv_.y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
  return uint32_t(list_.vertices.size() - 1);
}

void UiMesh::Triangle(uint32_t a, uint32_t b, uint32_t c) {
  list_.indices.push_back(a);
  list_.indices.push_back(b);
  list_.indices.push_back(c);
  // Counts towards the last batch, whichever it is, so one must exist: call BeginSolid first, and
  // again after a change of clip or a textured draw.
  list_.batches.back().indexCount += 3;
}

void UiMesh::SetClip(const UiRect& clip) {
  clipX_ = int(std::floor(clip.x));
  clipY_ = int(std::floor(clip.y));
  // Rounded up so that a sliver 0.4 wide stays 1 and doesn't become 0, which means no clip.
  clipW_ = clip.w > 0 ? int(std::ceil(clip.w)) : 0;
  clipH_ = clip.w > 0 ? int(std::ceil(clip.h)) : 0;
}

}  // namespace rs
