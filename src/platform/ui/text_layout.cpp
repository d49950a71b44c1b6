#include "platform/ui/text_layout.h"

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
}  // namespace

TextLayout LayoutText(const Text& label, const UiRect& r, float pixelsPerUnit) {
  UiFont& font = UiFont::Get();
  const float k = label.fontSize * pixelsPerUnit / UiFont::kBakeSize;  // pixels per baked pixel
  std::vector<RichChar> chars;
  if (label.richText) {
    chars = ParseRichText(label.text);
  } else {
    for (char32_t c : DecodeUtf8(label.text)) chars.push_back({c, std::nullopt});
  }
  const float maxWidth = label.wrap && k > 0 ? r.w / k : 1e30f;

  std::vector<std::vector<Item>> lines(1);
  std::vector<float> widths(1, 0.0f);
  float pen = 0;
  int lastSpace = -1;
  for (const RichChar& rc : chars) {
    if (rc.code == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      pen = 0;
      lastSpace = -1;
      continue;
    }
    const float adv = font.Glyph(rc.code).advance;
    auto& line = lines.back();
    if (pen + adv > maxWidth && !line.empty() && rc.code != ' ') {
      // Break at the last space of the line, or before this character if there is none.
      std::vector<Item> moved;
      if (lastSpace >= 0) {
        moved.assign(line.begin() + lastSpace + 1, line.end());
        line.resize(size_t(lastSpace));
      }
      widths.back() = line.empty() ? 0 : line.back().x + font.Glyph(line.back().code).advance;
      lines.emplace_back();
      widths.push_back(0);
      pen = 0;
      for (Item it : moved) {
        it.x = pen;
        pen += font.Glyph(it.code).advance;
        lines.back().push_back(it);
      }
      lastSpace = -1;
    }
    if (rc.code == ' ') lastSpace = int(lines.back().size());
    lines.back().push_back({rc.code, rc.color, pen});
    pen += adv;
    widths.back() = pen;
  }

  TextLayout out;
  out.lines = int(lines.size());
  const float lineHeight = font.lineHeight() * label.lineSpacing * k;
  out.height = lineHeight * float(lines.size());
  const int align = int(label.alignment);
  const int column = align % 3, row = align / 3;
  float top = r.y;
  if (row == 1) top = r.y + (r.h - out.height) * 0.5f;
  if (row == 2) top = r.y + r.h - out.height;
  for (size_t li = 0; li < lines.size(); ++li) {
    const float w = widths[li] * k;
    out.width = std::max(out.width, w);
    float left = r.x;
    if (column == 1) left = r.x + (r.w - w) * 0.5f;
    if (column == 2) left = r.x + r.w - w;
    const float baseline = top + float(li) * lineHeight + font.ascent() * k;
    for (const Item& it : lines[li]) {
      const GlyphInfo& g = font.Glyph(it.code);
      if (g.x1 <= g.x0) continue;  // spaces
      out.glyphs.push_back(PlacedGlyph{it.code,
                                       UiRect{left + (it.x + g.x0) * k, baseline + g.y0 * k,
                                              (g.x1 - g.x0) * k, (g.y1 - g.y0) * k},
                                       UiRect{g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, it.color});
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
  if (shadowColor.a > 0.0f) {
    const Vec2 k = rt->pixelScale();
    const Vec2 d(shadowOffset.x * k.x, -shadowOffset.y * k.y);  // screen y grows downwards
    Vec4 sc = shadowColor;
    sc.a *= base.a;
    for (const PlacedGlyph& g : layout.glyphs)
      mesh.Quad({g.screen.x + d.x, g.screen.y + d.y, g.screen.w, g.screen.h}, g.uv, sc, atlas);
  }
  for (const PlacedGlyph& g : layout.glyphs) {
    Vec4 c = base;
    if (g.color) c = Vec4(Vec3(*g.color) * Vec3(tint), g.color->a * base.a);
    mesh.Quad(g.screen, g.uv, c, &UiFont::Get().atlas());
  }
}

}  // namespace rs
