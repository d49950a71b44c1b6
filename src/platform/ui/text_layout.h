#pragma once
// Lays a label's text out in screen pixels: lines at '\n', word wrap at the width, alignment.

#include <optional>
#include <vector>

#include "platform/ui/graphics.h"

namespace rs {

struct PlacedGlyph {
  char32_t code;
  UiRect screen;  // the glyph's quad
  UiRect uv;
  std::optional<Vec4> color;  // from a colour tag
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  int lines = 0;
  float width = 0, height = 0;  // pixels of the widest line and of all lines
};

TextLayout LayoutText(const Text& label, const UiRect& screenRect, float pixelsPerUnit);

}  // namespace rs
