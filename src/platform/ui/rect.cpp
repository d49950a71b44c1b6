/*
 * Works out where interface nodes lie, in canvas units and in screen pixels. ComputeFrame climbs
 * from a node to its canvas and applies anchors, pivots and scales on the way back down; the
 * rectangle and scale queries build on it. Nothing is cached, so each query repeats the climb and
 * sees the latest fields. The screen size is shared by all canvases, and the group functions climb
 * the same parents for fading and input.
 */
#include "platform/ui/rect.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {

Vec2 g_screen{1280.0f, 720.0f};

// Blends the width and height ratios by their logarithms, so opposite changes cancel: ratios of 2
// and 0.5 at match 0.5 give 1, where a plain average gives 1.25. Match 0 follows the width alone,
// 1 the height.
float ScaleFor(float match) {
  const float w = std::log2(g_screen.x / Canvas::kReferenceWidth);
  const float h = std::log2(g_screen.y / Canvas::kReferenceHeight);
  return std::exp2(w + (h - w) * std::clamp(match, 0.0f, 1.0f));
}

// A node's placement in canvas units: where its pivot is, the scale down the chain, its
// unscaled size and its pivot.
struct Frame {
  Vec2 pivotPos;
  Vec2 scale;
  Vec2 size;
  Vec2 pivot;
};

Frame CanvasFrame(const Canvas* c) {
  const Vec2 size = c ? c->size() : g_screen / ScaleFor(0.5f);
  return Frame{size * 0.5f, Vec2(1.0f), size, Vec2(0.5f)};
}

Frame ComputeFrame(const GameObject* obj) {
  // Tested before the RectTransform, so a canvas object always fills the screen whatever its own
  // anchors say.
  if (const auto* c = obj->GetComponent<Canvas>()) return CanvasFrame(c);
  const Transform* parent = obj->transform()->parent();
  const Frame pf = parent ? ComputeFrame(parent->gameObject()) : CanvasFrame(nullptr);
  const auto* rt = obj->GetComponent<RectTransform>();
  if (!rt) return pf;  // plain objects pass their parent's rectangle through
  // Positions are measured from the parent's pivot: a 200 by 100 parent with its pivot in the
  // middle starts at (-100, -50).
  const Vec2 parentMin = -pf.pivot * pf.size;
  const Vec2 a0 = parentMin + rt->anchorMin * pf.size;
  const Vec2 a1 = parentMin + rt->anchorMax * pf.size;
  // With equal anchors sizeDelta is the size itself; with stretched ones it is added to the span,
  // so -20 in a 200 wide parent gives 180.
  const Vec2 size = (a1 - a0) + rt->sizeDelta;
  const Vec2 pivotLocal = a0 + (a1 - a0) * rt->pivot + rt->anchoredPosition;
  const Vec3 s = obj->transform()->localScale();
  // The node's own scale doesn't move its pivot; it applies to its rectangle and its children.
  return Frame{pf.pivotPos + pf.scale * pivotLocal, pf.scale * Vec2(s.x, s.y), size, rt->pivot};
}

}  // namespace

void Canvas::SetScreenSize(int width, int height) {
  // At least 1 each way, as the scale takes logarithms of these and the canvas size divides by it.
  g_screen = Vec2(float(std::max(width, 1)), float(std::max(height, 1)));
}
Vec2 Canvas::screenSize() {
  return g_screen;
}

float Canvas::scaleFactor() const {
  // The smaller ratio, so the canvas is never smaller than the reference size on either axis.
  if (expand) return std::min(g_screen.x / kReferenceWidth, g_screen.y / kReferenceHeight);
  return ScaleFor(matchWidthOrHeight);
}
Vec2 Canvas::size() const {
  return g_screen / scaleFactor();
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
  return Vec2(p.x, g_screen.y - p.y) / scaleFactor();
}
Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  const Vec2 s = p * scaleFactor();
  return Vec2(s.x, g_screen.y - s.y);
}

UiRect Canvas::CanvasToScreen(const UiRect& r) const {
  const float k = scaleFactor();
  // The canvas's y runs up from the bottom, so the rectangle's upper edge becomes its screen y: on
  // a 720 high screen at scale 1, y 100 and height 50 give 570.
  return UiRect{r.x * k, g_screen.y - (r.y + r.h) * k, r.w * k, r.h * k};
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint) {
  anchorMin = anchorMax = anchor;
  pivot = pivotPoint;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  pivot = Vec2(0.5f);
  sizeDelta = Vec2(-(left + right), -(bottom + top));
  // Uneven margins shift the centre by half their difference: left 10 and right 30 in a 200 wide
  // parent move it by -10, covering 10 to 170.
  anchoredPosition = Vec2((left - right) * 0.5f, (bottom - top) * 0.5f);
}

Vec2 RectTransform::size() const {
  return ComputeFrame(gameObject()).size;
}

UiRect RectTransform::canvasRect() const {
  const Frame f = ComputeFrame(gameObject());
  const Vec2 a = f.pivotPos - f.pivot * f.size * f.scale;
  const Vec2 b = f.pivotPos + (Vec2(1.0f) - f.pivot) * f.size * f.scale;
  // A negative scale swaps the corners; sorting them keeps the width and height positive.
  const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  return UiRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Canvas* RectTransform::canvas() const {
  return gameObject()->GetComponentInParent<Canvas>();
}

UiRect RectTransform::screenRect() const {
  const UiRect r = canvasRect();
  if (const Canvas* c = canvas()) return c->CanvasToScreen(r);
  // Must match the scale CanvasFrame uses without a canvas.
  const float k = ScaleFor(0.5f);
  return UiRect{r.x * k, g_screen.y - (r.y + r.h) * k, r.w * k, r.h * k};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  return screenRect().Contains(screen);
}

Vec2 RectTransform::pixelScale() const {
  const Canvas* c = canvas();
  return ComputeFrame(gameObject()).scale * (c ? c->scaleFactor() : ScaleFor(0.5f));
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screen) {
  return rect && rect->ContainsScreenPoint(screen);
}

// Multiplies the enabled groups from the object itself upwards: 0.5 inside 0.5 gives 0.25.
float GroupAlpha(const GameObject* obj) {
  float a = 1.0f;
  for (const Transform* t = obj->transform(); t; t = t->parent())
    if (const auto* g = t->gameObject()->GetComponent<UiGroup>(); g && g->enabled()) a *= g->alpha;
  return a;
}

// One enabled group that refuses is enough; a nearer group can't allow it again.
bool GroupInteractable(const GameObject* obj) {
  for (const Transform* t = obj->transform(); t; t = t->parent())
    if (const auto* g = t->gameObject()->GetComponent<UiGroup>();
        g && g->enabled() && !g->interactable)
      return false;
  return true;
}

bool GroupBlocksRaycasts(const GameObject* obj) {
  for (const Transform* t = obj->transform(); t; t = t->parent())
    if (const auto* g = t->gameObject()->GetComponent<UiGroup>();
        g && g->enabled() && !g->blocksRaycasts)
      return false;
  return true;
}

}  // namespace rs
