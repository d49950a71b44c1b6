#pragma once
// Lays a label's text out in screen pixels: lines at '\n', word wrap at the width (words are
// never split), alignment. A wrapping label that does not fit its box shrinks until it does.

#include <optional>
#include <vector>

#include "platform/ui/graphics.h"

namespace rs {

struct PlacedGlyph {
  char32_t code;
  UiRect screen;  // the glyph's quad
  UiRect uv;
  std::optional<Vec4> color;  // from a colour tag
  int line = 0;               // which line it is on, from 0
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  int lines = 0;
  float width = 0, height = 0;  // pixels of the widest line and of all lines
  float scale = 1.0f;           // of the label's font size: below 1 when shrunk to fit
};

TextLayout LayoutText(const Text& label, const UiRect& screenRect, float pixelsPerUnit);

}  // namespace rs
