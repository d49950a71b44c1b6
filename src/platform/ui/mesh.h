#pragma once
// Writes the interface's triangles into a draw list, merging consecutive ones that share a
// texture and a clip into one batch.

#include "core/math.h"
#include "platform/ui/rect.h"
#include "platform/ui_draw.h"

namespace rs {

class UiMesh {
 public:
  explicit UiMesh(UiDrawList& list) : list_(list) {}
  // Untextured shapes are drawn from this point of a texture (a solid white texel of the
  // font atlas), so they batch with the text around them.
  void SetSolid(const UiTexture* texture, Vec2 uv) {
    solid_ = texture;
    solidUv_ = uv;
  }
  // A rectangle in screen pixels (top-left corner, y down); uv (0,0) is the texture's top-left.
  void Quad(const UiRect& screen, const UiRect& uv, Vec4 color, const UiTexture* texture);
  void Quad(const UiRect& screen, Vec4 color) { Quad(screen, {0, 0, 1, 1}, color, nullptr); }
  // A triangle fan around the first point.
  void Fan(const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Vec4 color,
           const UiTexture* texture);
  // Untextured triangles with a colour per point (gradients).
  void Triangles(const std::vector<Vec2>& points, const std::vector<Vec4>& colors,
                 const std::vector<uint32_t>& indices);
  // Clip rectangle (screen pixels) for what follows; w == 0 clears it.
  void SetClip(const UiRect& clip);

  // Untextured vertices with a colour each, for shapes built point by point (see shapes.h):
  // BeginSolid once, then vertices and triangles by the index Vertex returned.
  void BeginSolid() { BatchFor(solid_); }
  uint32_t Vertex(Vec2 p, Vec4 color);
  void Triangle(uint32_t a, uint32_t b, uint32_t c);

 private:
  UiBatch& BatchFor(const UiTexture* texture);
  UiDrawList& list_;
  const UiTexture* solid_ = nullptr;
  Vec2 solidUv_{0.0f};
  int clipX_ = 0, clipY_ = 0, clipW_ = 0, clipH_ = 0;
};

}  // namespace rs
