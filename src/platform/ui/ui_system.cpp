#include "platform/ui/ui_system.h"

#include <algorithm>
#include <utility>

#include "platform/component_faults.h"
#include "platform/input.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/mesh.h"

namespace rs {

namespace {

// Runs one element's callback; a fault ends that callback only, with the error in the log.
// A template rather than Scene::Guard, so that a press or a drag allocates nothing.
template <class F>
void Guarded(Component* c, const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ReportComponentFault(c, what, e);
  }
}

bool BlocksNothing(const GameObject* obj) {
  const auto* g = obj->GetComponent<UiGroup>();
  return g && g->enabled() && !g->blocksRaycasts;
}

// Fingers held at once before the capture list grows (a hand's worth, and more).
constexpr size_t kFingersKept = 10;
// Canvases before the sorted lists grow.
constexpr size_t kCanvasesKept = 16;

// The rectangle a RectMask on obj clips its subtree to, if it has one.
const RectTransform* MaskOf(const GameObject* obj) {
  const auto* m = obj->GetComponent<RectMask>();
  return m && m->enabled() ? obj->GetComponent<RectTransform>() : nullptr;
}

bool Intersect(const UiRect& a, const UiRect& b, UiRect& out) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return false;
  out = UiRect{x0, y0, x1 - x0, y1 - y0};
  return true;
}

// The topmost hit inside obj's subtree: later children draw over earlier ones and over
// their parent, so they are tried first.
Graphic* HitIn(const GameObject* obj, Vec2 p, bool isRoot) {
  if (!obj->activeInHierarchy() || BlocksNothing(obj)) return nullptr;
  if (!isRoot && obj->GetComponent<Canvas>()) return nullptr;  // a canvas of its own
  if (const RectTransform* mask = MaskOf(obj); mask && !mask->ContainsScreenPoint(p))
    return nullptr;
  const auto& children = obj->transform()->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (Graphic* g = HitIn((*it)->gameObject(), p, false)) return g;
  Graphic* g = obj->GetComponent<Graphic>();
  if (g && g->enabled() && g->raycastTarget) {
    const RectTransform* rt = g->rectTransform();
    if (rt && rt->ContainsScreenPoint(p)) return g;
  }
  return nullptr;
}

// clip: the masks' rectangle in force (w == 0 for none).
void DrawIn(const GameObject* obj, UiMesh& mesh, float alpha, bool isRoot, const UiRect& clip) {
  if (!obj->activeInHierarchy()) return;
  if (!isRoot && obj->GetComponent<Canvas>()) return;
  if (const auto* g = obj->GetComponent<UiGroup>(); g && g->enabled()) alpha *= g->alpha;
  if (alpha <= 0.0f) return;
  UiRect inner = clip;
  const RectTransform* mask = MaskOf(obj);
  if (mask) {
    const UiRect r = mask->screenRect();
    if (clip.w > 0 ? !Intersect(clip, r, inner) : (r.w <= 0 || r.h <= 0)) return;  // nothing shows
    if (clip.w <= 0) inner = r;
    mesh.SetClip(inner);
  }
  obj->ForEachComponent<Graphic>([&](const Graphic* g) {
    if (g->enabled()) g->Fill(mesh, alpha);
  });
  for (const Transform* c : obj->transform()->children())
    DrawIn(c->gameObject(), mesh, alpha, false, inner);
  if (mask) mesh.SetClip(clip);
}

}  // namespace

GameObject* ElementOf(GameObject* obj) {
  for (Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) {
    GameObject* o = t->gameObject();
    if (o->GetComponent<Selectable>() || o->GetComponent<PointerEvents>()) return o;
  }
  return nullptr;
}

UiSystem::UiSystem(Scene& scene) : scene_(scene) {
  captures_.reserve(kFingersKept);
  hitCanvases_.reserve(kCanvasesKept);
  drawCanvases_.reserve(kCanvasesKept);
}

const std::vector<Canvas*>& UiSystem::SortedCanvases(std::vector<Canvas*>& into) const {
  into.clear();
  for (Canvas* c : scene_.ComponentsOfType<Canvas>())
    if (c->enabled()) into.push_back(c);
  // Insertion sort: stable, and with no buffer of its own (the list is a handful long).
  for (size_t i = 1; i < into.size(); ++i)
    for (size_t j = i; j > 0 && into[j - 1]->sortingOrder > into[j]->sortingOrder; --j)
      std::swap(into[j - 1], into[j]);
  return into;
}

const UiSystem::Capture* UiSystem::Find(int fingerId) const {
  for (const Capture& c : captures_)
    if (c.fingerId == fingerId) return &c;
  return nullptr;
}

UiSystem::Capture* UiSystem::Find(int fingerId) {
  return const_cast<Capture*>(std::as_const(*this).Find(fingerId));
}

Graphic* UiSystem::HitGraphic(Vec2 screen) const {
  const std::vector<Canvas*>& canvases = SortedCanvases(hitCanvases_);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (Graphic* g = HitIn((*it)->gameObject(), screen, true)) return g;
  return nullptr;
}

GameObject* UiSystem::HitElement(Vec2 screen) const {
  Graphic* g = HitGraphic(screen);
  return g ? ElementOf(g->gameObject()) : nullptr;
}

GameObject* UiSystem::Captured(int fingerId) const {
  const Capture* c = Find(fingerId);
  return c ? c->element.get() : nullptr;
}

void UiSystem::Focus(InputField* field) {
  InputField* old = focused();
  if (old == field) return;
  focusedObject_ = nullptr;
  if (old) old->EndEdit();
  if (field) {
    focusedObject_ = field->gameObject();
    field->focused_ = true;
  }
}

InputField* UiSystem::focused() const {
  if (!focusedObject_) return nullptr;
  InputField* f = focusedObject_->GetComponent<InputField>();
  return f && f->focused_ ? f : nullptr;
}

void UiSystem::DeliverDown(GameObject* element, const PointerData& p) {
  // Focus leaves an input field when a finger goes down anywhere else.
  if (InputField* f = focused(); f && f->gameObject() != element) Focus(nullptr);
  element->ForEachComponent<Selectable>([&](Selectable* s) {
    if (!s->enabled()) return;
    s->pressCount_++;
    if (s->IsInteractable()) Guarded(s, "OnPointerDown", [&] { s->OnPointerDown(p); });
  });
  if (auto* pe = element->GetComponent<PointerEvents>();
      pe && pe->isActiveAndEnabled() && GroupInteractable(element))
    Guarded(pe, "onPointerDown", [&] { pe->onPointerDown.Invoke(p); });
}

bool UiSystem::Press(int fingerId, GameObject* element, Vec2 at) {
  captures_.push_back(Capture{fingerId, element, at, at});
  DeliverDown(element, PointerData{fingerId, at, at, Vec2(0.0f)});
  return true;
}

bool UiSystem::PointerDown(int fingerId, Vec2 screen) {
  if (Find(fingerId)) return false;
  GameObject* element = HitElement(screen);
  if (!element) {
    if (focused()) Focus(nullptr);
    return false;
  }
  return Press(fingerId, element, screen);
}

bool UiSystem::PointerDown(int fingerId, GameObject* obj) {
  if (Find(fingerId)) return false;
  GameObject* element = ElementOf(obj);
  if (!element) return false;
  Vec2 at(0.0f);
  if (const auto* rt = obj->GetComponent<RectTransform>()) at = rt->screenRect().center();
  return Press(fingerId, element, at);
}

void UiSystem::PointerMove(int fingerId, Vec2 screen) {
  Capture* c = Find(fingerId);
  if (!c) return;
  GameObject* element = c->element.get();
  if (!element) return;
  const PointerData p{fingerId, screen, c->pressPosition, screen - c->last};
  c->last = screen;  // before the callbacks, which may press or lift other fingers
  element->ForEachComponent<Selectable>([&](Selectable* s) {
    if (s->enabled()) Guarded(s, "OnDrag", [&] { s->OnDrag(p); });
  });
  if (auto* pe = element->GetComponent<PointerEvents>(); pe && pe->enabled())
    Guarded(pe, "onDrag", [&] { pe->onDrag.Invoke(p); });
}

void UiSystem::PointerUp(int fingerId) {
  if (const Capture* c = Find(fingerId)) PointerUp(fingerId, c->last);
}

void UiSystem::PointerUp(int fingerId, Vec2 screen) {
  DeliverUp(fingerId, screen, std::nullopt);
}

void UiSystem::ReleaseOver(int fingerId) {
  if (const Capture* c = Find(fingerId)) DeliverUp(fingerId, c->last, true);
}

void UiSystem::DeliverUp(int fingerId, Vec2 screen, std::optional<bool> over) {
  Capture* held = Find(fingerId);
  if (!held) return;  // an up without a down changes nothing
  const Capture c = std::move(*held);
  captures_.erase(captures_.begin() + (held - captures_.data()));
  GameObject* element = c.element.get();
  if (!element) return;
  // A click needs the finger to lift over the element that got the down.
  bool inside = false;
  if (element->activeInHierarchy()) {
    if (over) {
      inside = *over;
    } else if (Graphic* g = HitGraphic(screen)) {
      inside = g->gameObject() == element || g->transform()->IsChildOf(element->transform());
    }
  }
  const PointerData p{fingerId, screen, c.pressPosition, screen - c.last};
  // The up reaches the element even if it was hidden or disabled while held, so that a
  // held button never stays down.
  element->ForEachComponent<Selectable>([&](Selectable* s) {
    s->pressCount_ = std::max(0, s->pressCount_ - 1);
    Guarded(s, "OnPointerUp", [&] { s->OnPointerUp(p, inside); });
  });
  if (auto* pe = element->GetComponent<PointerEvents>())
    Guarded(pe, "onPointerUp", [&] { pe->onPointerUp.Invoke(p); });
  if (!inside || !c.element) return;
  element->ForEachComponent<Selectable>(
      [&](Selectable* s) { Guarded(s, "OnPointerClick", [&] { s->OnPointerClick(p); }); });
}

void UiSystem::ProcessInput() {
  const auto& events = Input::pointerEvents();
  if (!events.empty()) LayoutNow();
  for (const PointerEvent& e : events) {
    switch (e.phase) {
      case TouchPhase::Began:
        PointerDown(e.fingerId, e.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        PointerMove(e.fingerId, e.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        PointerUp(e.fingerId, e.position);
        break;
    }
  }
  if (InputField* f = focused()) {
    if (!f->isActiveAndEnabled()) {
      Focus(nullptr);
    } else {
      if (!Input::inputString().empty()) f->Type(Input::inputString());
      if (Input::GetKeyDown("backspace")) f->Backspace();
      if (Input::GetKeyDown("return")) f->EndEdit();
    }
  }
}

void UiSystem::LayoutNow() {
  for (VerticalLayoutGroup* v : scene_.ComponentsOfType<VerticalLayoutGroup>())
    if (v->enabled()) v->LayoutNow();
}

void UiSystem::BuildDrawList(UiDrawList& list) const {
  UiMesh mesh(list);
  if (UiFont& font = UiFont::Get(); font.Ready()) mesh.SetSolid(&font.atlas(), font.solidUv());
  for (const Canvas* c : SortedCanvases(drawCanvases_))
    DrawIn(c->gameObject(), mesh, 1.0f, true, UiRect{});
}

}  // namespace rs
