#pragma once
// The interface's font: one TrueType face baked at 32 px into an atlas, scaled when drawn.

#include <string>
#include <vector>

#include "core/math.h"
#include "platform/ui_draw.h"

namespace rs {

struct GlyphInfo {
  // Quad corners relative to the pen on the baseline, pixels at the baked size, y down.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float advance = 0;
};

class UiFont {
 public:
  static constexpr float kBakeSize = 32.0f;
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  static UiFont& Get();
  // Chooses the font file; it is read on first use.
  static void SetPath(std::string path);

  // Loads the font if needed; false (with one error in the log) when it cannot be read or
  // does not fit the atlas, and text is then laid out with a fixed advance and not drawn.
  bool Ready();
  // The glyph of a code point; the glyph of '?' for one the atlas does not hold.
  const GlyphInfo& Glyph(char32_t code);
  bool Has(char32_t code);
  float ascent() const { return ascent_; }    // pixels above the baseline at the baked size
  float descent() const { return descent_; }  // pixels below it (positive)
  float lineHeight() const { return ascent_ + descent_ + lineGap_; }
  const UiTexture& atlas() const { return atlas_; }
  // A point of the atlas that is solid white, for untextured shapes.
  Vec2 solidUv() const { return {2.0f / float(atlas_.width), 1.0f - 2.0f / float(atlas_.height)}; }
  const std::string& path() const { return path_; }

 private:
  void Load();
  std::string path_ = kDefaultPath;
  bool tried_ = false;
  bool ok_ = false;
  UiTexture atlas_;
  std::vector<char32_t> codes_;    // sorted
  std::vector<GlyphInfo> glyphs_;  // same order
  GlyphInfo fallback_;
  float ascent_ = 25.0f, descent_ = 7.0f, lineGap_ = 0.0f;
};

}  // namespace rs
