#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "ui_fixture.h"

namespace rs {
namespace {

struct RectCase {
  const char* what;
  int screenW, screenH;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  UiRect expected;  // screen pixels, top-left origin
};
void PrintTo(const RectCase& c, std::ostream* os) {
  *os << c.what;
}

// Scale = 2^lerp(log2(W/1920), log2(H/1080), 0.5). At 1280x720 and 3840x2160 the two
// ratios agree (2/3 and 2); at 1920x540 they are 1 and 1/2, so the scale is sqrt(0.5).
const RectCase kRects[] = {
    {"centred box, 1280x720",
     1280,
     720,
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {300, 150},
     {540, 310, 200, 100}},
    {"bottom-left anchor, offset",
     1280,
     720,
     {0, 0},
     {0, 0},
     {0, 0},
     {30, 60},
     {300, 150},
     {20, 720 - 40 - 100, 200, 100}},
    {"top-right anchor, pivot at its own top-right",
     1280,
     720,
     {1, 1},
     {1, 1},
     {1, 1},
     {-30, -30},
     {300, 150},
     {1280 - 20 - 200, 20, 200, 100}},
    {"stretched with margins",
     1280,
     720,
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-300, -150},
     {100, 50, 1080, 620}},
    {"4K screen doubles everything",
     3840,
     2160,
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 0},
     {300, 150},
     {1920 - 300 + 200, 1080 - 150, 600, 300}},
    {"wide screen blends width and height",
     1920,
     540,
     {0, 0},
     {0, 0},
     {0, 0},
     {0, 0},
     {100, 100},
     {0, 540 - 70.7107f, 70.7107f, 70.7107f}},
};

class RectCaseTest : public UiTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectCaseTest, PlacesAndHitsTheRectangle) {
  const RectCase& c = GetParam();
  Canvas::SetScreenSize(c.screenW, c.screenH);
  RectTransform* rt = ui::CreateImage(root, "box")->GetComponent<RectTransform>();
  rt->anchorMin = c.anchorMin;
  rt->anchorMax = c.anchorMax;
  rt->pivot = c.pivot;
  rt->anchoredPosition = c.position;
  rt->sizeDelta = c.sizeDelta;
  const UiRect r = rt->screenRect();
  EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.what;
  EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.what;
  EXPECT_NEAR(r.w, c.expected.w, 0.01f) << c.what;
  EXPECT_NEAR(r.h, c.expected.h, 0.01f) << c.what;
  // Just inside each corner hits, just outside does not.
  const Vec2 in[] = {{r.x + 0.5f, r.y + 0.5f}, {r.x + r.w - 0.5f, r.y + r.h - 0.5f}};
  const Vec2 out[] = {{r.x - 0.5f, r.y + 1},
                      {r.x + r.w + 0.5f, r.y + 1},
                      {r.x + 1, r.y - 0.5f},
                      {r.x + 1, r.y + r.h + 0.5f}};
  for (Vec2 p : in) EXPECT_TRUE(RectangleContainsScreenPoint(rt, p)) << c.what;
  for (Vec2 p : out) EXPECT_FALSE(RectangleContainsScreenPoint(rt, p)) << c.what;
  EXPECT_EQ(system().HitGraphic(r.center()), rt->GetComponent<Graphic>()) << c.what;
}

// Each case is named after its description, so a failure says which layout it was.
std::string RectCaseName(const ::testing::TestParamInfo<RectCase>& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name + "_" + std::to_string(info.index);
}
INSTANTIATE_TEST_SUITE_P(Layouts, RectCaseTest, ::testing::ValuesIn(kRects), RectCaseName);

// An expanding canvas holds the whole 1920x1080 reference on every shape of screen: one side
// matches the reference, the other has room to spare.
TEST_F(UiTest, AnExpandingCanvasHoldsTheWholeReference) {
  canvas->expand = true;
  const struct {
    int w, h;
    Vec2 size;
  } cases[] = {{1280, 720, {1920, 1080}},
               {800, 600, {1920, 1440}},
               {1200, 400, {3240, 1080}},
               {2400, 1080, {2400, 1080}}};
  for (const auto& c : cases) {
    Canvas::SetScreenSize(c.w, c.h);
    EXPECT_NEAR(canvas->size().x, c.size.x, 0.01f) << c.w << "x" << c.h;
    EXPECT_NEAR(canvas->size().y, c.size.y, 0.01f) << c.w << "x" << c.h;
  }
}

TEST_F(UiTest, ChildRectanglesFollowTheirParentsAnchorsAndScale) {
  // A 600x400 panel at the canvas centre holds a child anchored to its top-right corner.
  RectTransform* panel = ui::CreateImage(root, "panel")->GetComponent<RectTransform>();
  panel->Place(Vec2(0.5f), Vec2(0.0f), Vec2(600, 400));
  RectTransform* child =
      ui::CreateImage(panel->gameObject(), "child")->GetComponent<RectTransform>();
  child->Place(Vec2(1.0f), Vec2(-50, -50), Vec2(100, 100), Vec2(0.5f));
  // Panel corner (1260, 740) in canvas units, child centre 50 in from it: (1210, 690).
  // On screen: x = 1210 * 2/3, y = 720 - 690 * 2/3.
  EXPECT_NEAR(child->screenRect().center().x, 806.667f, 0.01f);
  EXPECT_NEAR(child->screenRect().center().y, 260.0f, 0.01f);
  // Scaling the panel by 2 about its pivot doubles the child's size and offset from it.
  panel->transform()->SetLocalScale(Vec3(2.0f, 2.0f, 1.0f));
  EXPECT_NEAR(child->screenRect().w, 133.333f, 0.01f);
  EXPECT_NEAR(child->screenRect().center().x, 640 + 2 * (806.667f - 640), 0.01f);
}

TEST_F(UiTest, HitTestTakesTheTopmostTargetAndSkipsHiddenOrClearOnes) {
  Image* back = ui::CreateImage(root, "back");
  back->GetComponent<RectTransform>()->Stretch();
  Image* front = ui::CreateImage(root, "front");
  front->GetComponent<RectTransform>()->Place(Vec2(0.5f), Vec2(0.0f), Vec2(200));
  const Vec2 mid(640, 360);
  EXPECT_EQ(system().HitGraphic(mid), front);
  front->raycastTarget = false;
  EXPECT_EQ(system().HitGraphic(mid), back);
  front->raycastTarget = true;
  front->gameObject()->SetActive(false);
  EXPECT_EQ(system().HitGraphic(mid), back);
  front->gameObject()->SetActive(true);
  front->gameObject()->AddComponent<UiGroup>()->blocksRaycasts = false;
  EXPECT_EQ(system().HitGraphic(mid), back);

  // A canvas of a higher sorting order covers the first whatever the creation order.
  Canvas* top = ui::CreateCanvas(scene, "Top", 5);
  Image* overlay = ui::CreateImage(top->gameObject(), "overlay");
  overlay->GetComponent<RectTransform>()->Stretch();
  canvas->sortingOrder = 1;
  EXPECT_EQ(system().HitGraphic(mid), overlay);
  canvas->sortingOrder = 9;
  EXPECT_EQ(system().HitGraphic(mid), back);
}

}  // namespace
}  // namespace rs
