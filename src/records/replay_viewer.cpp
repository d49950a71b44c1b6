/*
 * Draws a viewer's interface and camera over a watched ride without leaving a trace in the ride's
 * own state. On a drawn frame LateUpdate turns the player's input into view changes or a stop,
 * hides the ride's canvases and refreshes the texts; PlaceCamera then moves the camera. What was
 * changed is noted in g_borrowed and g_hidden, and GiveBackCamera must undo it from there before
 * the next frame runs. ForgetCamera drops both notes instead when the scene is going.
 */
#include "records/replay_viewer.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "platform/input.h"
#include "platform/rendering/components.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "records/replay_director.h"

namespace rs {

namespace {

constexpr int kViewerSortingOrder = 60;  // over the ride's own interface
const Vec4 kStrip{0.05f, 0.06f, 0.09f, 0.78f};
const Vec4 kButton{0.16f, 0.42f, 0.85f, 0.92f};
const Vec4 kLeave{0.78f, 0.16f, 0.14f, 0.92f};

// The ride camera's pose while the viewer has it.
struct Borrowed {
  // Null means nothing is borrowed, so the pose below counts only while this is set.
  Transform* camera = nullptr;
  Vec3 position{0.0f};
  Quat rotation = kIdentity;
};
// Kept outside the component so that the static GiveBackCamera can restore the pose without
// needing a viewer instance.
Borrowed g_borrowed;
// The ride's own interface, hidden from the picture while the viewer shows it (its alpha as
// the ride had it); it still takes the kept presses as before.
std::vector<std::pair<Ref<UiGroup>, float>> g_hidden;

// Whole seconds are cut, not rounded: 125.7 gives "2:05". Negative times show as "0:00", and
// minutes run on past 59.
std::string Clock(double seconds) {
  const int s = std::max(0, int(seconds));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

RectTransform* ViewerButton(GameObject* parent, const std::string& name, const std::string& label,
                            Vec4 colour, Vec2 centre, Text** text) {
  Image* b = ui::CreateImage(parent, name, colour);
  // Taps are tested against the rectangle in ReadPlayer, so the picture must not catch the kept
  // presses meant for the ride's interface under it.
  b->raycastTarget = false;
  auto* rect = b->GetComponent<RectTransform>();
  // Centres are measured from the bottom right corner. At 330 wide, the buttons centred at -560
  // and -200 span -725 to -395 and -365 to -35, leaving a gap of 30.
  rect->Place({1.0f, 0.0f}, centre, {330.0f, 120.0f}, Vec2(0.5f));
  Text* t = ui::CreateText(b->gameObject(), "Text", label, 44.0f);
  t->GetComponent<RectTransform>()->Stretch(6, 6, 6, 6);
  if (text) *text = t;
  return rect;
}

}  // namespace

void ReplayViewer::ForgetCamera() {
  // The pointer is raw and would dangle once the scene is gone, so it is dropped without writing
  // the pose back.
  g_borrowed.camera = nullptr;
  g_hidden.clear();
}

void ReplayViewer::GiveBackCamera() {
  // A group may have gone since it was hidden, hence the check on its reference before the alpha
  // is restored.
  for (auto& [group, alpha] : g_hidden)
    if (UiGroup* g = group.get()) g->alpha = alpha;
  g_hidden.clear();
  if (!g_borrowed.camera) return;
  g_borrowed.camera->SetLocalPosition(g_borrowed.position);
  g_borrowed.camera->SetLocalRotation(g_borrowed.rotation);
  g_borrowed.camera = nullptr;
}

// Follows one finger at a time, with the left mouse button treated as a finger too. A press that
// stays within 12 pixels is a tap when it ends; one that goes further is a drag and turns the
// view.
void ReplayViewer::ReadPlayer() {
  const ReplayDirector& director = ReplayDirector::Get();
  for (const InputEvent& e : director.viewerInput()) {
    bool began = false, ended = false, moved = false;
    int finger = e.id;
    if (e.kind == InputEvent::TouchEvent) {
      began = e.phase == TouchPhase::Began;
      ended = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
      moved = !began && !ended;
    } else if (e.kind == InputEvent::MouseButton && e.id == 0) {
      finger = Input::kMouseFingerId;
      began = e.down;
      ended = !e.down;
    } else if (e.kind == InputEvent::MouseMove) {
      finger = Input::kMouseFingerId;
      moved = true;
    } else if (e.kind == InputEvent::Key && e.down) {
      if (e.name == "escape") ReplayDirector::Get().StopWatching();
      if (e.name == "c") view = view == View::Orbit ? View::Drone : View::Orbit;
      continue;
    } else {
      continue;
    }
    if (began && finger_ < 0) {
      finger_ = finger;
      pressedAt_ = last_ = e.position;
      dragging_ = false;
    } else if (finger == finger_ && moved) {
      // The step is taken from the last event, not from the press, so the view does not jump when
      // a drag is recognised. Pressed at x 100 and moved to 108, then 116, only the last 8 pixels
      // turn it, by 2 degrees.
      const Vec2 d = e.position - last_;
      last_ = e.position;
      // Stays set until the next press, so a drag that comes back to its start does not end as a
      // tap.
      if (glm::length(e.position - pressedAt_) > 12.0f) dragging_ = true;
      if (dragging_) yaw += d.x * kDragTurn;
    } else if (finger == finger_ && ended) {
      finger_ = -1;
      if (dragging_) continue;
      // A tap: on one of the viewer's buttons, or nothing.
      if (RectangleContainsScreenPoint(cameraButton.get(), e.position))
        view = view == View::Orbit ? View::Drone : View::Orbit;
      else if (RectangleContainsScreenPoint(leaveButton.get(), e.position))
        ReplayDirector::Get().StopWatching();
    }
  }
}

void ReplayViewer::Place() {
  const ThirdPersonController* rider = ThirdPersonController::instance;
  Camera* camera = Camera::main();
  if (!rider || !camera) return;
  // The ridden bike when there is one, else the rider on foot (or in a car).
  const Transform* followed = rider->transform();
  for (const MotoController* m : gameObject()->scene()->ComponentsOfType<MotoController>())
    if (m->inMoto) followed = m->transform();
  const Vec3 target = followed->position() + Vec3(0.0f, 1.0f, 0.0f);
  // Behind its heading, smoothed so a wobble does not shake the view.
  const Vec3 f = followed->forward();
  const float heading = glm::degrees(std::atan2(f.x, f.z));
  const float dt = Time::unscaledDeltaTime;
  // The first placement takes the heading as it is; otherwise the view would swing round from 0
  // degrees.
  if (!headingSet_) {
    smoothedHeading_ = heading;
    headingSet_ = true;
  }
  // Closes part of the gap per frame, about 3% at 60 frames a second; the clamp stops a frame
  // longer than half a second from overshooting. DeltaAngle keeps the turn short across the wrap,
  // so 350 to 10 is 20 degrees forward.
  smoothedHeading_ += DeltaAngle(smoothedHeading_, heading) * std::clamp(dt * 2.0f, 0.0f, 1.0f);
  const bool drone = view == View::Drone;
  // A full circle takes 60 seconds. Drags add to the same yaw, and it carries over when the view
  // is switched.
  if (drone) yaw += kDroneCircle * dt;
  const float around = glm::radians(smoothedHeading_ + yaw);
  const float rise = glm::radians(drone ? kDroneRise : kOrbitRise);
  const float distance = drone ? kDroneDistance : kOrbitDistance;
  // With heading and yaw at 0 the rider faces +z and this points to -z and up. The orbit's 5.5 m
  // at 16 degrees puts the eye about 5.3 m behind and 1.5 m above the target.
  const Vec3 back(-std::sin(around) * std::cos(rise), std::sin(rise),
                  -std::cos(around) * std::cos(rise));
  const Vec3 eye = target + back * distance;

  Transform* t = camera->transform();
  // Only the first placement since the last give-back saves the pose; a second one would save the
  // viewer's own pose as the ride's.
  if (!g_borrowed.camera) {
    g_borrowed.camera = t;
    g_borrowed.position = t->localPosition();
    g_borrowed.rotation = t->localRotation();
  }
  t->SetPositionAndRotation(eye, LookRotation(target - eye));
}

void ReplayViewer::LateUpdate() {
  const ReplayDirector& director = ReplayDirector::Get();
  // Undrawn frames hide nothing and leave the player's input unread.
  if (!director.drawing()) return;
  ReadPlayer();
  // Only the viewer and the record banner are drawn over the ride.
  for (Canvas* canvas : gameObject()->scene()->ComponentsOfType<Canvas>()) {
    GameObject* o = canvas->gameObject();
    if (o == gameObject() || o->name() == "RecordsCanvas") continue;
    UiGroup* g = o->GetComponent<UiGroup>();
    if (!g) g = o->AddComponent<UiGroup>();  // alpha 1, takes presses: as without one
    // The alpha is noted before it is zeroed. GiveBackCamera has to run between two drawn frames,
    // or the next pass would note 0 as the ride's value.
    g_hidden.emplace_back(g, g->alpha);
    g->alpha = 0.0f;
  }
  if (Text* c = clock.get()) {
    std::string now = director.UnseenFramesDue() > 0 ? std::string("Preparando o replay…")
                                                     : Clock(director.watchedSeconds()) + " / " +
                                                           Clock(director.watchedLength());
    // The text is set only when the shown second changes, not on each frame.
    if (now != shownClock_) {
      shownClock_ = now;
      c->text = now;
    }
  }
  if (Text* l = cameraLabel.get()) {
    const char* want = view == View::Orbit ? "Câmera: órbita" : "Câmera: drone";
    if (l->text != want) l->text = want;
  }
}

void ReplayViewer::PlaceCamera() {
  // Unseen frames and headless runs draw nothing: the ride's camera stays the ride's.
  if (!ReplayDirector::Get().drawing() || !instance) return;
  instance->Place();
}

void ReplayViewer::Awake() {
  instance = this;
}

void ReplayViewer::OnDestroy() {
  // A newer viewer may already have taken the place, and its pointer must survive this one's end.
  if (instance == this) instance = nullptr;
}

void AddReplayViewer(Scene& scene, const std::string& rideTitle) {
  Canvas* canvas = ui::CreateCanvas(scene, "ReplayViewer", kViewerSortingOrder);
  canvas->expand = true;
  GameObject* root = canvas->gameObject();
  // In the top-right corner, clear of the ad strip along the top's middle.
  Image* strip = ui::CreateImage(root, "replayStrip", kStrip);
  strip->raycastTarget = false;
  strip->GetComponent<RectTransform>()->Place({1.0f, 1.0f}, {-280.0f, -95.0f}, {520.0f, 160.0f},
                                              Vec2(0.5f));
  Text* title =
      ui::CreateText(strip->gameObject(), "replayTitle", "▶ Replay · " + rideTitle, 40.0f);
  title->GetComponent<RectTransform>()->Stretch(16, 80, 16, 8);
  Text* clock = ui::CreateText(strip->gameObject(), "replayClock", "", 44.0f);
  clock->GetComponent<RectTransform>()->Stretch(16, 8, 16, 80);

  auto* viewer = root->AddComponent<ReplayViewer>();
  viewer->title = title;
  viewer->clock = clock;
  // The camera button's label is handed back because LateUpdate rewrites it with the view; the
  // leave button's never changes.
  Text* cameraText = nullptr;
  viewer->cameraButton = ViewerButton(root, "replayCameraButton", "Câmera: órbita", kButton,
                                      {-560.0f, 110.0f}, &cameraText);
  viewer->cameraLabel = cameraText;
  viewer->leaveButton =
      ViewerButton(root, "replayLeaveButton", "Sair do replay", kLeave, {-200.0f, 110.0f}, nullptr);
}

}  // namespace rs
