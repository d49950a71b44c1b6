#include "platform/ui/text_layout.h"

#include <algorithm>

#include "platform/ui/font.h"
#include "platform/ui/mesh.h"
#include "platform/ui/rich_text.h"

namespace rs {

namespace {

struct Item {
  char32_t code;
  std::optional<Vec4> color;
  float x;  // pen position at the baked size
};

// Lines of items and each line's width, at the baked size.
struct Lines {
  std::vector<std::vector<Item>> lines{1};
  std::vector<float> widths{0.0f};
};

// Breaks at '\n' and, past maxWidth (baked pixels), at the last space of the line. A word
// is never split: one wider than the box stays whole and makes its line too wide.
Lines BreakLines(const std::vector<RichChar>& chars, float maxWidth) {
  UiFont& font = UiFont::Get();
  Lines out;
  float pen = 0;
  int lastSpace = -1;
  for (const RichChar& rc : chars) {
    if (rc.code == '\n') {
      out.lines.emplace_back();
      out.widths.push_back(0);
      pen = 0;
      lastSpace = -1;
      continue;
    }
    const float adv = font.Glyph(rc.code).advance;
    auto& line = out.lines.back();
    if (pen + adv > maxWidth && lastSpace >= 0 && rc.code != ' ') {
      // The rest of the word moves down with this character.
      std::vector<Item> moved(line.begin() + lastSpace + 1, line.end());
      line.resize(size_t(lastSpace));
      out.widths.back() = line.empty() ? 0 : line.back().x + font.Glyph(line.back().code).advance;
      out.lines.emplace_back();
      out.widths.push_back(0);
      pen = 0;
      for (Item it : moved) {
        it.x = pen;
        pen += font.Glyph(it.code).advance;
        out.lines.back().push_back(it);
      }
      lastSpace = -1;
    }
    if (rc.code == ' ') lastSpace = int(out.lines.back().size());
    out.lines.back().push_back({rc.code, rc.color, pen});
    pen += adv;
    out.widths.back() = pen;
  }
  return out;
}

float Widest(const Lines& l) {
  float w = 0;
  for (float x : l.widths) w = std::max(w, x);
  return w;
}

}  // namespace

TextLayout LayoutText(const Text& label, const UiRect& r, float pixelsPerUnit) {
  UiFont& font = UiFont::Get();
  float k = label.fontSize * pixelsPerUnit / UiFont::kBakeSize;  // pixels per baked pixel
  std::vector<RichChar> chars;
  if (label.richText) {
    chars = ParseRichText(label.text);
  } else {
    for (char32_t c : DecodeUtf8(label.text)) chars.push_back({c, std::nullopt});
  }
  auto breakAt = [&](float scale) {
    return BreakLines(chars, label.wrap && scale > 0 ? r.w / scale : 1e30f);
  };
  auto fits = [&](const Lines& l, float scale) {
    return Widest(l) * scale <= r.w + 0.5f &&
           font.lineHeight() * label.lineSpacing * scale * float(l.lines.size()) <= r.h + 0.5f;
  };
  Lines lines = breakAt(k);
  // A wrapping label too big for its box (a word wider than it, or more lines than it holds)
  // shrinks to the largest size that fits, down to a quarter of its own.
  if (label.wrap && k > 0 && !fits(lines, k)) {
    float lo = k * 0.25f, hi = k;
    for (int i = 0; i < 10; ++i) {
      const float mid = 0.5f * (lo + hi);
      (fits(breakAt(mid), mid) ? lo : hi) = mid;
    }
    k = lo;
    lines = breakAt(k);
  }

  TextLayout out;
  out.lines = int(lines.lines.size());
  out.scale = k * UiFont::kBakeSize / std::max(label.fontSize * pixelsPerUnit, 1e-6f);
  const float lineHeight = font.lineHeight() * label.lineSpacing * k;
  out.height = lineHeight * float(out.lines);
  const int align = int(label.alignment);
  const int column = align % 3, row = align / 3;
  float top = r.y;
  if (row == 1) top = r.y + (r.h - out.height) * 0.5f;
  if (row == 2) top = r.y + r.h - out.height;
  for (size_t li = 0; li < lines.lines.size(); ++li) {
    const float w = lines.widths[li] * k;
    out.width = std::max(out.width, w);
    float left = r.x;
    if (column == 1) left = r.x + (r.w - w) * 0.5f;
    if (column == 2) left = r.x + r.w - w;
    const float baseline = top + float(li) * lineHeight + font.ascent() * k;
    for (const Item& it : lines.lines[li]) {
      const GlyphInfo& g = font.Glyph(it.code);
      if (g.x1 <= g.x0) continue;  // spaces
      out.glyphs.push_back(PlacedGlyph{it.code,
                                       UiRect{left + (it.x + g.x0) * k, baseline + g.y0 * k,
                                              (g.x1 - g.x0) * k, (g.y1 - g.y0) * k},
                                       UiRect{g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, it.color,
                                       int(li)});
    }
  }
  return out;
}

void Text::Fill(UiMesh& mesh, float alpha) const {
  const RectTransform* rt = rectTransform();
  if (!rt || text.empty() || !UiFont::Get().Ready()) return;
  const TextLayout layout = LayoutText(*this, rt->screenRect(), rt->pixelScale().y);
  const Vec4 base = DrawColor(alpha);
  const UiTexture* atlas = &UiFont::Get().atlas();
  const Vec2 k = rt->pixelScale();
  if (shadowColor.a > 0.0f) {
    const Vec2 d(shadowOffset.x * k.x, -shadowOffset.y * k.y);  // screen y grows downwards
    Vec4 sc = shadowColor;
    sc.a *= base.a;
    for (const PlacedGlyph& g : layout.glyphs)
      mesh.Quad({g.screen.x + d.x, g.screen.y + d.y, g.screen.w, g.screen.h}, g.uv, sc, atlas);
  }
  if (outlineColor.a > 0.0f && outlineWidth > 0.0f) {
    // Eight copies around the glyph, each faint, add up to a soft edge that is darkest
    // next to the strokes.
    constexpr float kDiagonal = 0.7071f;
    const Vec2 around[8] = {{1, 0},
                            {-1, 0},
                            {0, 1},
                            {0, -1},
                            {kDiagonal, kDiagonal},
                            {-kDiagonal, kDiagonal},
                            {kDiagonal, -kDiagonal},
                            {-kDiagonal, -kDiagonal}};
    Vec4 oc = outlineColor;
    oc.a *= base.a * 0.5f;
    for (const Vec2& a : around) {
      const Vec2 d = a * outlineWidth * k;
      for (const PlacedGlyph& g : layout.glyphs)
        mesh.Quad({g.screen.x + d.x, g.screen.y + d.y, g.screen.w, g.screen.h}, g.uv, oc, atlas);
    }
  }
  for (const PlacedGlyph& g : layout.glyphs) {
    Vec4 c = base;
    if (g.color) c = Vec4(Vec3(*g.color) * Vec3(tint), g.color->a * base.a);
    mesh.Quad(g.screen, g.uv, c, &UiFont::Get().atlas());
  }
}

}  // namespace rs
