#pragma once
// The interface of one scene: pointer delivery, hit tests, layout and the draw list.
//
// Once per frame, at the start (see frame.h), ProcessInput turns the frame's pointer events
// into element events: a down goes to the element under it, and that finger's drags and
// up go to the same element until it lifts. Touches that went down on no element are left
// to the game (the camera's drag and pinch), which can ask FingerOnUi. A listener that
// fails (a button whose handler meets a missing reference) ends that one call with the
// error in the log, as a failing Update does; the other fingers and the frame go on.

#include <optional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/pointer.h"
#include "platform/ui_draw.h"

namespace rs {

class InputField;

class UiSystem : public Scene::Service {
 public:
  explicit UiSystem(Scene& scene);
  static UiSystem& Of(Scene& scene) { return scene.GetService<UiSystem>(); }

  // Delivers this frame's pointer events (Input::pointerEvents) and typed text.
  void ProcessInput();

  // The topmost graphic that takes pointers at a screen point, or null.
  Graphic* HitGraphic(Vec2 screen) const;
  // The element a pointer at this point would reach (see the note at the top), or null.
  GameObject* HitElement(Vec2 screen) const;
  // Whether a point lies over any graphic that takes pointers.
  bool IsPointOverUi(Vec2 screen) const { return HitGraphic(screen) != nullptr; }
  // Whether this finger went down on an element and has not lifted.
  bool FingerOnUi(int fingerId) const { return Find(fingerId) != nullptr; }

  // Direct delivery, as a finger would do it. Down on `obj` (or its nearest element up the
  // parents) at its centre unless a position is given; false if there is no element there
  // or the finger already holds one.
  bool PointerDown(int fingerId, GameObject* obj);
  bool PointerDown(int fingerId, Vec2 screen);
  void PointerMove(int fingerId, Vec2 screen);
  // Up for a finger that holds an element; nothing for one that holds none.
  void PointerUp(int fingerId, Vec2 screen);
  void PointerUp(int fingerId);  // where the finger last was
  // Up for a finger that lifts over the element it holds (a click for a button), as when
  // a script taps an element by name whatever lies over it.
  void ReleaseOver(int fingerId);
  // The element a finger holds, or null.
  GameObject* Captured(int fingerId) const;

  // The input field that takes typed text, or null.
  InputField* focused() const;
  void Focus(InputField* field);

  // Lays out every vertical list.
  void LayoutNow();
  // Appends every canvas's triangles, lowest sorting order first.
  void BuildDrawList(UiDrawList& list) const;

 private:
  struct Capture {
    int fingerId = 0;
    Ref<GameObject> element;  // empty once the element is destroyed while held
    Vec2 pressPosition{0.0f}, last{0.0f};
  };
  const Capture* Find(int fingerId) const;
  Capture* Find(int fingerId);
  bool Press(int fingerId, GameObject* element, Vec2 at);
  void DeliverDown(GameObject* element, const PointerData& p);
  void DeliverUp(int fingerId, Vec2 screen, std::optional<bool> inside);
  // The enabled canvases, lowest sorting order first (creation order among equals), into a
  // list kept from call to call so that a press allocates nothing.
  const std::vector<Canvas*>& SortedCanvases(std::vector<Canvas*>& into) const;
  Scene& scene_;
  std::vector<Capture> captures_;  // one per finger that holds an element
  Ref<GameObject> focusedObject_;
  mutable std::vector<Canvas*> hitCanvases_, drawCanvases_;
};

// The nearest object from obj up its parents that carries a Selectable or a PointerEvents.
GameObject* ElementOf(GameObject* obj);

}  // namespace rs
