/*
 * Checks the geometry and batches the UI system builds from images, text and masks, and the layout
 * used when the font cannot load. Most tests set up a small scene, build a draw list on demand and
 * read its vertices, indices and clip rectangles directly. Vertices are in screen pixels with y
 * down, at two thirds of the canvas units. Quads take four vertices each in draw order, so vertex
 * 4 starts the second quad. Tests that need real glyphs are skipped when the font is not ready.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"
#include "ui_fixture.h"

namespace rs {
namespace {

class DrawTest : public UiTest {
 protected:
  // Builds a fresh list on each call, so changes made to the scene since the last one show up
  // without running a frame.
  UiDrawList Draw() {
    UiDrawList list;
    system().BuildDrawList(list);
    return list;
  }
  // Bounds of the vertices of one batch, in screen pixels.
  static UiRect Bounds(const UiDrawList& l, const UiBatch& b) {
    // Starting with the limits reversed lets the first vertex replace both. A batch without
    // indices would come out with a negative size.
    Vec2 lo(1e9f), hi(-1e9f);
    for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
      const UiVertex& v = l.vertices[l.indices[i]];
      lo = glm::min(lo, Vec2(v.x, v.y));
      hi = glm::max(hi, Vec2(v.x, v.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
};

TEST_F(DrawTest, ImagesDrawInOrderWithFillGroupAlphaAndTint) {
  Image* back = ui::CreateImage(root, "back", Vec4(1, 0, 0, 1));
  back->GetComponent<RectTransform>()->Place(Vec2(0.0f), Vec2(0.0f), Vec2(300, 150));
  Image* bar = ui::CreateImage(root, "bar", Vec4(0, 1, 0, 1));
  bar->GetComponent<RectTransform>()->Place(Vec2(0.0f), Vec2(0.0f), Vec2(300, 150));
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillAmount = 0.25f;
  // Being inactive, it must add nothing to the counts of 12 indices and 8 vertices below.
  Image* hidden = ui::CreateImage(root, "hidden");
  hidden->gameObject()->SetActive(false);

  UiDrawList l = Draw();
  // Both untextured quads share one batch: 12 indices, back first.
  ASSERT_EQ(l.batches.size(), 1u);
  if (UiFont::Get().Ready()) {
    // Drawn from a solid white texel of the font atlas, so text can join the batch.
    const UiTexture& atlas = UiFont::Get().atlas();
    EXPECT_EQ(l.batches[0].texture, &atlas);
    // Texture coordinates run from 0 to 1, so multiplying by the atlas size gives the texel, which
    // is then found row by row at 4 bytes each.
    const int px = int(l.vertices[0].u * float(atlas.width));
    const int py = int(l.vertices[0].v * float(atlas.height));
    const uint8_t* texel = &atlas.rgba[(size_t(py) * size_t(atlas.width) + size_t(px)) * 4];
    // The bitwise AND is 255 only if all four channels are 255.
    EXPECT_EQ(texel[0] & texel[1] & texel[2] & texel[3], 255);
  }
  EXPECT_EQ(l.batches[0].indexCount, 12u);
  ASSERT_EQ(l.vertices.size(), 8u);
  EXPECT_EQ(l.vertices[0].r, 255);
  EXPECT_EQ(l.vertices[4].g, 255);
  // A quarter of 200 px from the left.
  EXPECT_FLOAT_EQ(l.vertices[5].x - l.vertices[4].x, 50.0f);
  EXPECT_FLOAT_EQ(l.vertices[4].x, 0.0f);

  // A group's alpha and a pressed tint multiply the colour; alpha 0 draws nothing.
  root->AddComponent<UiGroup>()->alpha = 0.5f;
  back->tint = Vec4(0.5f, 1, 1, 1);
  l = Draw();
  // Red is halved by the tint alone and alpha by the group alone: 0.5 * 255 = 127.5, rounded to
  // 128. If the group's alpha also scaled the colour, red would be near 64.
  EXPECT_EQ(l.vertices[0].r, 128);
  EXPECT_EQ(l.vertices[0].a, 128);
  root->GetComponent<UiGroup>()->alpha = 0.0f;
  EXPECT_TRUE(Draw().vertices.empty());
}

TEST_F(DrawTest, RadialFillAndTexturesMakeTheirOwnBatches) {
  Image* ring = ui::CreateImage(root, "ring");
  ring->sprite = CircleTexture();
  ring->fillMethod = Image::FillMethod::Radial360;
  ring->GetComponent<RectTransform>()->Place(Vec2(0.5f), Vec2(0.0f), Vec2(300));
  ring->fillAmount = 0.25f;  // the top-right quarter, clockwise from 12 o'clock
  UiDrawList l = Draw();
  ASSERT_EQ(l.batches.size(), 1u);
  EXPECT_EQ(l.batches[0].texture, CircleTexture());
  // The ring is 200 px across, centred on (640, 360), so it spans 540 to 740 by 260 to 460. Its
  // top-right quarter starts at (640, 260) and is 100 px each way.
  const UiRect b = Bounds(l, l.batches[0]);
  EXPECT_NEAR(b.x, 640.0f, 0.01f);
  EXPECT_NEAR(b.y, 260.0f, 0.01f);
  EXPECT_NEAR(b.w, 100.0f, 0.01f);
  EXPECT_NEAR(b.h, 100.0f, 0.01f);
  // An empty fill leaves no triangles at all, not degenerate ones.
  ring->fillAmount = 0.0f;
  EXPECT_TRUE(Draw().indices.empty());
}

TEST_F(DrawTest, ButtonsAndTheirLabelsShareOneBatch) {
  if (!UiFont::Get().Ready()) GTEST_SKIP() << "the DejaVu font is not installed";
  for (int i = 0; i < 5; ++i) MakeButton("b" + std::to_string(i), Vec2(300 + 300 * i, 500));
  // Images sample the font atlas too, so alternating backgrounds and labels never changes texture.
  EXPECT_EQ(Draw().batches.size(), 1u);
}

TEST_F(DrawTest, TextDrawsGlyphQuadsFromTheAtlasInItsTagColours) {
  if (!UiFont::Get().Ready()) GTEST_SKIP() << "the DejaVu font is not installed";
  Text* t = ui::CreateText(root, "label", "a<color=#00FF00>b</color>", 40.0f, Vec4(1, 0, 0, 1));
  t->GetComponent<RectTransform>()->Place(Vec2(0.5f), Vec2(0.0f), Vec2(400, 100));
  const UiDrawList l = Draw();
  ASSERT_EQ(l.batches.size(), 1u);
  EXPECT_EQ(l.batches[0].texture, &UiFont::Get().atlas());
  // Two glyphs make 8 vertices; the tag itself draws nothing. The first keeps the text's red and
  // the second takes the tag's green.
  ASSERT_EQ(l.vertices.size(), 8u);
  EXPECT_EQ(l.vertices[0].r, 255);
  EXPECT_EQ(l.vertices[4].g, 255);
  EXPECT_EQ(l.vertices[4].r, 0);

  // A shadow draws every glyph first, offset 3 units right and down (2 px each here).
  t->shadowColor = Vec4(0, 0, 0, 0.5f);
  t->shadowOffset = Vec2(3, -3);
  const UiDrawList s = Draw();
  // Vertices 0 to 7 are the shadows and 8 to 15 the glyphs, so 0 and 8 are the same corner of "a".
  // The offset of -3 points down in canvas units and becomes +2 on screen, where y runs down.
  ASSERT_EQ(s.vertices.size(), 16u);
  EXPECT_EQ(s.vertices[0].a, 128);
  EXPECT_EQ(s.vertices[0].r, 0);
  EXPECT_FLOAT_EQ(s.vertices[0].x - s.vertices[8].x, 2.0f);
  EXPECT_FLOAT_EQ(s.vertices[0].y - s.vertices[8].y, 2.0f);
  EXPECT_EQ(s.vertices[8].r, 255);
}

TEST_F(DrawTest, AMaskClipsItsChildrenInDrawingAndInHits) {
  Image* back = ui::CreateImage(root, "back");
  // Covers the whole canvas, so a tap that the mask keeps from the row still has something to land
  // on.
  back->GetComponent<RectTransform>()->Stretch();
  RectTransform* view = ui::CreateNode(root, "phoneScreen");
  view->Place(Vec2(0.0f), Vec2(0.0f), Vec2(300, 300));  // 200x200 px at the bottom-left
  view->gameObject()->AddComponent<RectMask>();
  Image* row = ui::CreateImage(view->gameObject(), "row", Vec4(0, 0, 1, 1));
  row->GetComponent<RectTransform>()->Place(Vec2(0.0f), Vec2(0.0f), Vec2(900, 150));

  const UiDrawList l = Draw();
  // The change of clip rectangle splits the batch. A clip width of 0 marks the unclipped one.
  ASSERT_EQ(l.batches.size(), 2u);
  EXPECT_EQ(l.batches[0].clipW, 0);
  EXPECT_EQ(l.batches[1].clipX, 0);
  // Clip rectangles count from the top of the screen: 720 - 200 = 520.
  EXPECT_EQ(l.batches[1].clipY, 520);
  EXPECT_EQ(l.batches[1].clipW, 200);
  EXPECT_EQ(l.batches[1].clipH, 200);
  // The row reaches 600 px across, but past the mask the tap lands on what is behind.
  EXPECT_EQ(system().HitGraphic(Vec2(100, 700)), row);
  EXPECT_EQ(system().HitGraphic(Vec2(400, 700)), back);

  // A mask of no size hides its subtree altogether.
  view->sizeDelta = Vec2(0.0f);
  EXPECT_EQ(Draw().batches.size(), 1u);
}

TEST(UiFontTest, AMissingFontWarnsOnceAndLaysOutWithEstimatedMetrics) {
  // The log is shared, so it is emptied first to make the counts below cover this test alone.
  Log::Clear();
  Log::SetEcho(false);
  UiFont::SetPath("/nonexistent/font.ttf");
  EXPECT_FALSE(UiFont::Get().Ready());
  // Asked twice on purpose: the failed load must not warn again, nor may the layout that follows.
  EXPECT_FALSE(UiFont::Get().Ready());
  Text label;
  label.text = "Roda Solta";
  label.fontSize = 32.0f;
  label.wrap = false;
  const TextLayout layout = LayoutText(label, UiRect{0, 0, 1000, 100}, 1.0f);
  EXPECT_GT(layout.width, 100.0f);
  EXPECT_EQ(layout.lines, 1);
  int warnings = 0;
  for (const LogLine& line : Log::Lines()) warnings += line.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(Log::Lines().size(), 1u);
  // The font path and echo are global; left changed, they would carry over into later tests, and
  // those needing glyphs would skip.
  UiFont::SetPath(UiFont::kDefaultPath);
  Log::SetEcho(true);
}

}  // namespace
}  // namespace rs
