/*
 * Bakes the chosen character ranges of a TrueType file into one white texture whose alpha holds
 * the glyph shapes, and looks glyphs up by code point. Loading happens once, on the first query,
 * and a failure is remembered rather than retried. The code and glyph lists are filled side by
 * side in ascending order, which the binary searches depend on.
 */
#include "platform/ui/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "core/log.h"

namespace rs {

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 512;
// Solid white rows under the glyphs, so plain rectangles can share the text's texture and
// draw in the same batch.
constexpr int kSolidRows = 4;
// Latin-1, dashes, quotes, bullet, ellipsis, the euro sign, arrows and triangles for buttons.
const std::pair<char32_t, char32_t> kRanges[] = {{0x20, 0x7E},     {0xA0, 0xFF},
                                                 {0x2013, 0x2026}, {0x20AC, 0x20AC},
                                                 {0x2190, 0x2193}, {0x25B2, 0x25BC}};
}  // namespace

UiFont& UiFont::Get() {
  static UiFont font;
  return font;
}

// Replaces the whole font state, so the next query loads again; glyph references obtained earlier
// must not be kept across this call.
void UiFont::SetPath(std::string path) {
  UiFont& f = Get();
  f = UiFont();
  f.path_ = std::move(path);
}

bool UiFont::Ready() {
  if (!tried_) Load();
  return ok_;
}

void UiFont::Load() {
  // Set first: a failed load is not repeated, and the Glyph call near the end does not load again.
  tried_ = true;
  std::ifstream file(path_, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(file)),
                                 std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (!file.good() && ttf.empty()) {
    Log::Warning("cannot read the font '" + path_ + "': texts are not drawn");
    return;
  }
  if (ttf.empty() ||
      !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    Log::Warning("'" + path_ + "' is not a TrueType font: texts are not drawn");
    return;
  }
  std::vector<unsigned char> alpha(size_t(kAtlasWidth) * kAtlasHeight);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, alpha.data(), kAtlasWidth, kAtlasHeight, 0, 1, nullptr)) {
    Log::Error("cannot start packing the font atlas");
    return;
  }
  std::vector<stbtt_pack_range> ranges;
  std::vector<std::vector<stbtt_packedchar>> packed;
  // One slot per code point, both ends included: 0x20 to 0x7E needs 95. The packer writes into
  // these buffers and the quads are read from them afterwards.
  for (const auto& [first, last] : kRanges) packed.emplace_back(size_t(last - first + 1));
  size_t k = 0;
  for (const auto& [first, last] : kRanges) {
    stbtt_pack_range r{};
    r.font_size = kBakeSize;
    r.first_unicode_codepoint_in_range = int(first);
    r.num_chars = int(last - first + 1);
    r.chardata_for_range = packed[k++].data();
    ranges.push_back(r);
  }
  const int packedOk = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges.data(), int(ranges.size()));
  stbtt_PackEnd(&pc);
  if (!packedOk) {
    Log::Error("the font '" + path_ + "' does not fit its atlas: texts are not drawn");
    return;
  }
  k = 0;
  for (const auto& [first, last] : kRanges) {
    for (char32_t c = first; c <= last; ++c) {
      float x = 0, y = 0;
      stbtt_aligned_quad q;
      // The pen starts at 0 for each glyph, so the x it leaves behind is the advance.
      stbtt_GetPackedQuad(packed[k].data(), kAtlasWidth, kAtlasHeight, int(c - first), &x, &y, &q,
                          0);
      codes_.push_back(c);
      // The packer measured v over 512 rows, but the texture has 516 with the solid ones, so v
      // shrinks by 512/516 to hit the same row.
      const float vScale = float(kAtlasHeight) / float(kAtlasHeight + kSolidRows);
      glyphs_.push_back(
          GlyphInfo{q.x0, q.y0, q.x1, q.y1, q.s0, q.t0 * vScale, q.s1, q.t1 * vScale, x});
    }
    ++k;
  }
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  ascent_ = float(asc) * scale;
  // The font gives the descent as a negative number; it is stored positive.
  descent_ = -float(desc) * scale;
  lineGap_ = float(gap) * scale;

  atlas_.width = kAtlasWidth;
  atlas_.height = kAtlasHeight + kSolidRows;
  // All texels start opaque white. The loop below overwrites alpha for the glyph rows only, which
  // leaves the last rows solid.
  atlas_.rgba.assign(size_t(kAtlasWidth) * size_t(atlas_.height) * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i) {
    atlas_.rgba[i * 4 + 0] = atlas_.rgba[i * 4 + 1] = atlas_.rgba[i * 4 + 2] = 255;
    atlas_.rgba[i * 4 + 3] = alpha[i];
  }
  atlas_.version++;
  // Works while ok_ is still false because '?' is in the first range and is found before that
  // test.
  fallback_ = Glyph('?');
  ok_ = true;
}

bool UiFont::Has(char32_t code) {
  Ready();
  return std::binary_search(codes_.begin(), codes_.end(), code);
}

// Without a font the code list is empty, so each lookup ends in the fallback with an advance of
// 17.6 pixels at the baked size.
const GlyphInfo& UiFont::Glyph(char32_t code) {
  Ready();
  auto it = std::lower_bound(codes_.begin(), codes_.end(), code);
  if (it != codes_.end() && *it == code) return glyphs_[size_t(it - codes_.begin())];
  if (!ok_) {
    // Without a font, a plain advance keeps layouts and measurements sensible.
    fallback_ = GlyphInfo{};
    fallback_.advance = kBakeSize * 0.55f;
  }
  return fallback_;
}

}  // namespace rs
