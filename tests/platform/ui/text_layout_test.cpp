// Labels in boxes too small for them, as buttons get on small screens and in other
// languages: words are never split across lines, and a word wider than its box shrinks the
// label until it fits.
#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/rich_text.h"
#include "ui_fixture.h"

namespace rs {
namespace {

struct LabelCase {
  const char* text;
  float fontSize;
  Vec2 box;  // canvas units
  bool shrinks;
};

// The glyphs of each word (text split at spaces and line breaks), in order.
std::vector<std::vector<const PlacedGlyph*>> Words(const std::string& text,
                                                   const TextLayout& layout) {
  std::vector<std::vector<const PlacedGlyph*>> words(1);
  size_t g = 0;
  for (char32_t c : DecodeUtf8(text)) {
    if (c == ' ' || c == '\n') {
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    if (g < layout.glyphs.size()) words.back().push_back(&layout.glyphs[g++]);
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

TEST_F(UiTest, LongLabelsInNarrowButtonsKeepTheirWordsWhole) {
  if (!UiFont::Get().Ready()) GTEST_SKIP() << "the DejaVu font is not installed";
  const LabelCase cases[] = {
      {"Manobra\n1", 34.0f, {145, 150}, false},
      {"Descarregar moto", 34.0f, {200, 120}, false},
      {"Motor desligado", 34.0f, {188, 88}, false},
      {"Embreagem", 34.0f, {90, 100}, true},
      {"Freio de mão puxado agora", 40.0f, {160, 70}, true},
  };
  for (const LabelCase& c : cases) {
    Text* t = ui::CreateText(root, "label", c.text, c.fontSize);
    RectTransform* rt = t->GetComponent<RectTransform>();
    rt->Place(Vec2(0.5f), Vec2(0.0f), c.box);
    const UiRect r = rt->screenRect();
    const TextLayout layout = LayoutText(*t, r, rt->pixelScale().y);
    for (const auto& word : Words(c.text, layout)) {
      ASSERT_FALSE(word.empty()) << c.text;
      for (const PlacedGlyph* g : word)
        EXPECT_EQ(g->line, word.front()->line) << c.text << ": a word split across lines";
    }
    for (const PlacedGlyph& g : layout.glyphs) {
      EXPECT_GE(g.screen.x, r.x - 0.5f) << c.text;
      EXPECT_LE(g.screen.x + g.screen.w, r.x + r.w + 0.5f) << c.text << ": out of its box";
    }
    EXPECT_LE(layout.height, r.h + 0.5f) << c.text;
    EXPECT_EQ(layout.scale < 1.0f, c.shrinks) << c.text << " at scale " << layout.scale;
    t->gameObject()->SetActive(false);
  }
}

}  // namespace
}  // namespace rs
