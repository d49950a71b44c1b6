#pragma once
// What the interface hands to the renderer each frame: textured, coloured triangles in
// screen pixels (origin top-left, y down), drawn in order after the 3D scene with alpha
// blending and no depth test. The UI toolkit fills it; the renderer draws it.

#include <cstdint>
#include <vector>

namespace rs {

// A texture the UI owns (the font atlas, a procedural image) or one the renderer made
// (a render target such as the minimap). Pixels are RGBA8, row 0 at the top.
struct UiTexture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint64_t version = 0;     // bumped when rgba changes, so the renderer re-uploads
  uint32_t rendererId = 0;  // non-zero: a texture the renderer already has (rgba unused)
};

struct UiVertex {
  float x, y;  // screen pixels
  float u, v;  // [0, 1]
  uint8_t r, g, b, a;
};

struct UiBatch {
  const UiTexture* texture = nullptr;  // null: plain colour
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  // Scissor in screen pixels; w == 0 means none.
  int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiBatch> batches;
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

// The list the UI fills for the frame being rendered.
UiDrawList& CurrentUiDrawList();

}  // namespace rs
