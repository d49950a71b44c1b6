#pragma once
// The interface's layout: a Canvas of reference size 1920x1080 scaled to the screen, and
// rect nodes placed inside their parent's rectangle by anchors, a pivot, a position and a
// size, all in canvas units.
//
// Canvas space has its origin at the bottom-left corner and y up. Screen space is pixels
// from the top-left corner with y down, as touches and the draw list use.

#include <functional>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: the corner with the smallest coordinates
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + w, y + h}; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// The root of an interface. Its object's rectangle is the whole screen.
class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1920.0f;
  static constexpr float kReferenceHeight = 1080.0f;
  // The screen every canvas fills, in pixels. The window sets it; headless runs keep the
  // size from the command line.
  static void SetScreenSize(int width, int height);
  static Vec2 screenSize();

  int sortingOrder = 0;  // higher draws on top and is hit first
  // 0 matches the width, 1 the height, 0.5 (the default) a blend of both.
  float matchWidthOrHeight = 0.5f;
  // Scale so that the whole reference rectangle fits the screen (the smaller of the width's
  // and the height's ratio), whatever matchWidthOrHeight says: the canvas is then at least
  // 1920 wide and 1080 high, so controls laid out apart on the reference stay apart on any
  // shape of screen, which only adds room between them.
  bool expand = false;

  // Pixels per canvas unit.
  float scaleFactor() const;
  Vec2 size() const;  // in canvas units
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvas) const;
  // A canvas rectangle in screen pixels (top-left corner, y down).
  UiRect CanvasToScreen(const UiRect& r) const;
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};  // pivot's offset from the anchors' reference point
  Vec2 sizeDelta{100.0f};       // size beyond the span of the anchors

  // Places the node at a fixed size with all anchors and the pivot at one point of the parent.
  void Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint);
  void Place(Vec2 anchor, Vec2 position, Vec2 size) { Place(anchor, position, size, anchor); }
  // Stretches over the parent with margins (left, bottom, right, top).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // The unscaled size in its own units.
  Vec2 size() const;
  // The rectangle in canvas units, with the scales of the node and its parents applied.
  UiRect canvasRect() const;
  // The same rectangle in screen pixels.
  UiRect screenRect() const;
  Canvas* canvas() const;
  // Whether a screen point lies inside this rectangle.
  bool ContainsScreenPoint(Vec2 screen) const;
  // Pixels per unit of this node (canvas scale times the scales down the chain).
  Vec2 pixelScale() const;
};

bool RectangleContainsScreenPoint(const RectTransform* rect, Vec2 screen);

// Fades a subtree and takes it out of pointer hits.
class UiGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Clips its object's subtree to its rectangle, in drawing and in pointer hits (a scrolling
// list, the phone's screen).
class RectMask : public Component {};

// The product of every UiGroup alpha from this object up; and whether each allows input.
float GroupAlpha(const GameObject* obj);
bool GroupInteractable(const GameObject* obj);
bool GroupBlocksRaycasts(const GameObject* obj);

// Listeners added from code. A copy (a cloned template) starts with none, so a clone never
// calls back into its template's owner.
//
// Firing allocates nothing. Only the listeners present when the event fired run, and a
// listener may add or remove listeners meanwhile: the list itself does not change until the
// outermost Invoke is done (moving it would move the listener that is running), so additions
// wait beside it and a removal takes effect at the end.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  UiEvent() = default;
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) { return *this; }
  void AddListener(Listener f) { (firing_ ? added_ : listeners_).push_back(std::move(f)); }
  void RemoveAllListeners() {
    added_.clear();
    if (firing_)
      removed_ = listeners_.size();
    else
      listeners_.clear();
  }
  int listenerCount() const { return int(listeners_.size() - removed_ + added_.size()); }
  void Invoke(Args... args) const {
    // Fired again from a listener after a removal, the removed listeners no longer run.
    const size_t first = removed_, n = listeners_.size();
    Firing firing{*this};
    for (size_t i = first; i < n; ++i) listeners_[i](args...);
  }

 private:
  // Marks the event as firing for the scope of one Invoke; the last one out settles the
  // changes made meanwhile (also when a listener throws).
  struct Firing {
    const UiEvent& event;
    explicit Firing(const UiEvent& e) : event(e) { ++event.firing_; }
    ~Firing() {
      if (--event.firing_ == 0) event.Settle();
    }
  };
  void Settle() const {
    if (removed_ > 0) listeners_.erase(listeners_.begin(), listeners_.begin() + removed_);
    removed_ = 0;
    for (Listener& f : added_) listeners_.push_back(std::move(f));
    added_.clear();
  }

  mutable std::vector<Listener> listeners_;
  mutable std::vector<Listener> added_;  // while firing
  mutable size_t removed_ = 0;           // listeners at the front dropped once firing ends
  mutable int firing_ = 0;               // Invoke calls in progress (a listener may fire again)
};

}  // namespace rs
