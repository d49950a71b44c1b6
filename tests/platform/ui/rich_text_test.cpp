#include "platform/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"
#include "ui_fixture.h"

namespace rs {
namespace {

const Vec4 kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1);

// The colour of each shown character as a string: r, g, or '.' for the label's own.
std::string Colours(const std::vector<RichChar>& chars) {
  std::string s;
  for (const RichChar& c : chars)
    s += !c.color ? '.' : *c.color == kRed ? 'r' : *c.color == kGreen ? 'g' : '?';
  return s;
}

struct RichCase {
  const char* what;
  const char* input;
  const char* shown;
  const char* colours;
};

const RichCase kRich[] = {
    {"plain", "Grau 45º", "Grau 45º", "........"},
    {"one tag", "a<color=#FF0000>bc</color>d", "abcd", ".rr."},
    {"nested tags", "<color=#ff0000>a<color=#00FF00>b</color>c</color>", "abc", "rgr"},
    {"alpha digits", "<color=#00FF00FF>x</color>", "x", "g"},
    {"bad hex shown as text", "<color=#GG0000>x</color>", "<color=#GG0000>x</color>",
     "........................"},
    {"no closing bracket", "<color=#FF0000 x", "<color=#FF0000 x", "................"},
    {"unmatched close shown", "a</color>", "a</color>", "........."},
    {"open to the end", "<color=#FF0000>R$ 10", "R$ 10", "rrrrr"},
    {"UTF-8 inside a tag", "<color=#00FF00>ação</color> 30º", "ação 30º", "gggg...."},
};

TEST(RichText, ParsesTagsAndKeepsMalformedOnesAsText) {
  for (const RichCase& c : kRich) {
    const auto chars = ParseRichText(c.input);
    EXPECT_EQ(StripRichText(c.input), c.shown) << c.what;
    EXPECT_EQ(Colours(chars), c.colours) << c.what;
  }
}

TEST(RichText, DecodesUtf8AndReplacesBrokenBytes) {
  EXPECT_EQ(DecodeUtf8("ºçã"), (std::vector<char32_t>{0xBA, 0xE7, 0xE3}));
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("Moto desbloqueada, ação º")), "Moto desbloqueada, ação º");
  // A lone continuation byte, a truncated sequence and an overlong '/' each become U+FFFD.
  EXPECT_EQ(DecodeUtf8("a\x80z"), (std::vector<char32_t>{'a', 0xFFFD, 'z'}));
  EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<char32_t>{0xFFFD}));
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
}

TEST_F(UiTest, LaysOutAccentedTextInItsRectangle) {
  if (!UiFont::Get().Ready()) GTEST_SKIP() << "the DejaVu font is not installed";
  Text* t = ui::CreateText(root, "label", "<color=#FF0000>ção</color> 45º", 40.0f);
  t->GetComponent<RectTransform>()->Place(Vec2(0.5f), Vec2(0.0f), Vec2(600, 100));
  const UiRect r = t->GetComponent<RectTransform>()->screenRect();
  const TextLayout layout = LayoutText(*t, r, t->GetComponent<RectTransform>()->pixelScale().y);
  // Every character but the space has a glyph of its own, none of them the '?' stand-in.
  ASSERT_EQ(layout.glyphs.size(), 6u);
  EXPECT_EQ(layout.glyphs[0].code, U'ç');
  EXPECT_EQ(layout.glyphs[2].code, U'o');
  EXPECT_EQ(layout.glyphs[5].code, U'º');
  EXPECT_TRUE(layout.glyphs[1].color.has_value());
  EXPECT_FALSE(layout.glyphs[3].color.has_value());
  EXPECT_TRUE(UiFont::Get().Has(U'ã'));
  for (const PlacedGlyph& g : layout.glyphs) {
    EXPECT_GE(g.screen.x, r.x);
    EXPECT_LE(g.screen.x + g.screen.w, r.x + r.w);
  }
  // Centred: the text's middle is the rectangle's middle (within a pixel of the bearings).
  const float left = layout.glyphs.front().screen.x;
  const float right = layout.glyphs.back().screen.x + layout.glyphs.back().screen.w;
  EXPECT_NEAR((left + right) * 0.5f, r.center().x, 2.0f);
  EXPECT_EQ(layout.lines, 1);

  // A narrow box wraps at the space.
  t->GetComponent<RectTransform>()->sizeDelta = Vec2(120, 200);
  const TextLayout wrapped = LayoutText(*t, t->GetComponent<RectTransform>()->screenRect(),
                                        t->GetComponent<RectTransform>()->pixelScale().y);
  EXPECT_EQ(wrapped.lines, 2);
}

}  // namespace
}  // namespace rs
