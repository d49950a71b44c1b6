// The vector shapes of the interface as they reach the draw list: rounded images cut their
// corners and fade out over a soft edge just outside their rectangle, their rim and shadow
// vanish with the colour (the controls' fade sets alpha 0), and every icon draws finite
// triangles inside its own box.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/icons.h"
#include "platform/ui/mesh.h"
#include "platform/ui/shapes.h"
#include "ui_fixture.h"

namespace rs {
namespace {

class ShapesTest : public UiTest {
 protected:
  UiDrawList Draw() {
    UiDrawList list;
    system().BuildDrawList(list);
    return list;
  }
  // A 300x150 image at the canvas's bottom-left: 200x100 px at (0, 620).
  Image* Rounded(float radius) {
    Image* img = ui::CreateImage(root, "pad", Vec4(0.2f, 0.3f, 0.4f, 0.8f));
    img->GetComponent<RectTransform>()->Place(Vec2(0.0f), Vec2(0.0f), Vec2(300, 150));
    img->cornerRadius = radius;
    return img;
  }
};

TEST_F(ShapesTest, ARoundedImageCutsItsCornersAndFadesOverAPixelOutside) {
  Rounded(60.0f);  // 40 px on screen
  const UiDrawList l = Draw();
  ASSERT_FALSE(l.vertices.empty());
  const UiRect r{0.0f, 620.0f, 200.0f, 100.0f};
  const Vec2 corner(r.x + 40.0f, r.y + 40.0f);  // the top-left corner's centre
  int opaque = 0, clear = 0;
  for (const UiVertex& v : l.vertices) {
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    const Vec2 p(v.x, v.y);
    if (v.a > 0) {
      ++opaque;
      EXPECT_TRUE(p.x >= r.x - 0.01f && p.x <= r.x + r.w + 0.01f && p.y >= r.y - 0.01f &&
                  p.y <= r.y + r.h + 0.01f)
          << p.x << "," << p.y;
      if (p.x < corner.x && p.y < corner.y) {
        EXPECT_LE(glm::length(p - corner), 40.01f);
      }
    } else {
      ++clear;
      EXPECT_TRUE(p.x >= r.x - 1.01f && p.x <= r.x + r.w + 1.01f && p.y >= r.y - 1.01f &&
                  p.y <= r.y + r.h + 1.01f)
          << "the soft edge reaches " << p.x << "," << p.y;
    }
  }
  EXPECT_EQ(opaque, clear) << "one fading point outside each point of the outline";
  EXPECT_GT(opaque, 16) << "the corners are curves, not single points";
}

TEST_F(ShapesTest, TheRimAndShadowGoWithTheColoursAlpha) {
  Image* pad = Rounded(75.0f);
  pad->outlineWidth = 3.0f;
  pad->outlineColor = Vec4(1.0f);
  pad->shadowSoftness = 20.0f;
  pad->shadowColor = Vec4(0.0f, 0.0f, 0.0f, 0.5f);
  const size_t whole = Draw().indices.size();
  pad->outlineWidth = 0.0f;
  pad->shadowColor.a = 0.0f;
  EXPECT_LT(Draw().indices.size(), whole) << "rim and shadow add triangles of their own";
  pad->outlineWidth = 3.0f;
  pad->shadowColor.a = 0.5f;
  pad->color.a = 0.0f;  // what the fade of the controls does
  EXPECT_TRUE(Draw().indices.empty()) << "a faded pad leaves no rim or shadow behind";
}

TEST_F(ShapesTest, EveryIconDrawsFiniteTrianglesInsideItsBox) {
  const UiRect box{100.0f, 50.0f, 120.0f, 80.0f};  // the icon takes the 80 px square inside
  for (int k = int(IconKind::Throttle); k <= int(IconKind::Unhitch); ++k) {
    UiDrawList list;
    UiMesh mesh(list);
    DrawIcon(mesh, IconKind(k), box, Vec4(1.0f));
    ASSERT_FALSE(list.indices.empty()) << "icon " << k;
    ASSERT_EQ(list.indices.size() % 3, 0u);
    for (uint32_t i : list.indices) ASSERT_LT(i, list.vertices.size());
    for (const UiVertex& v : list.vertices) {
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << "icon " << k;
      EXPECT_TRUE(v.x >= 120.0f - 1.5f && v.x <= 200.0f + 1.5f && v.y >= 50.0f - 1.5f &&
                  v.y <= 130.0f + 1.5f)
          << "icon " << k << " reaches " << v.x << "," << v.y;
    }
  }
  UiDrawList none;
  UiMesh mesh(none);
  DrawIcon(mesh, IconKind::Engine, box, Vec4(1.0f, 1.0f, 1.0f, 0.0f));
  DrawIcon(mesh, IconKind::None, box, Vec4(1.0f));
  EXPECT_TRUE(none.indices.empty());
}

}  // namespace
}  // namespace rs
