#include "controls/mobile_controller.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "controls/control_options.h"
#include "core/numbers.h"
#include "platform/engine_state.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

namespace {
[[maybe_unused]] const bool kInstanceReset =
    EngineState::OnSceneLoad([] { MobileController::instance = nullptr; });
}  // namespace

namespace {

constexpr float kPanelIn = 253.3f;   // trick panel height when slid in
constexpr float kPanelOut = 509.0f;  // and when slid out
constexpr float kPanelRate = 4.0f;

int Pressed(const Ref<MobileButtonHandler>& button) {
  return button ? button->buttonPressed : 0;
}
bool Held(const Ref<MobileButtonHandler>& button) {
  return button && button->isPressed;
}

// Activation calls only where the state differs, so a quiet step changes nothing.
void Show(GameObject* obj, bool show) {
  if (obj && obj->activeSelf() != show) obj->SetActive(show);
}
template <class T>
void Show(const Ref<T>& ref, bool show) {
  if constexpr (std::is_same_v<T, GameObject>)
    Show(ref.get(), show);
  else if (ref)
    Show(ref->gameObject(), show);
}

}  // namespace

void MobileController::Awake() {
  instance = this;
  SaveColors();
  IsOnArrows = KeyValueStore::Get().GetInt("ControllMode", 0) != 0;
}

void MobileController::Start() {
  ControlOptions::Load().Apply();
}

void MobileController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

float MobileController::MobileInput(float instruction, float& axis, float sensitivity,
                                    float gravity, bool isRaw) {
  return SmoothAxis(instruction, axis, sensitivity, gravity, isRaw, Time::unscaledDeltaTime);
}

ControlSample MobileController::Sample() const {
  ControlSample s;
  // The keys' steering axis. The keyboard's throttle and brake keys hold the forward and
  // backward buttons as fingers (KeyFingers), and a pad presses the buttons and holds the
  // joystick (PadFingers), so neither reaches the rules as an axis of its own.
  s.H = Input::GetKeyAxis("Horizontal");
  s.leftShift = Input::GetKey("leftshift");
  if (analog) {
    s.jx = analog->Horizontal();
    s.jy = analog->Vertical();
  }
  s.forward = Pressed(forward);
  s.backward = Pressed(backward);
  s.left = Pressed(left);
  s.right = Pressed(right);
  s.wheelie = Pressed(wheelie);
  s.cluth = Pressed(Cluth);
  s.burnout = Held(burnout);
  s.handbrake = Held(handbrake);
  if (bikeInputs) s.bikeSpeed = int(bikeInputs->speed);
  return s;
}

const BikeInputs& MobileController::lastBikeInputs() const {
  static const BikeInputs kNone;
  return bikeInputs ? *bikeInputs : kNone;
}

void MobileController::FixedUpdate() {
  if (!bikeInputs && !carController && !carInputs) {
    // On foot: the joystick walks, whatever the layout.
    Show(left, false);
    Show(right, false);
    Show(analog, !joystickHidden);
  }
  if (bikeInputs && bikeInputs->seated) UpdateMotoInputs();
  if (carController || carInputs) UpdateCarInputs();
}

void MobileController::UpdateMotoInputs() {
  const float dt = Time::deltaTime;
  if (buttonsManobras) {
    // The panel slides only while riding; it keeps its x.
    Transform* panel = buttonsManobras->transform();
    const float goal = manobrasToggle ? kPanelIn : kPanelOut;
    if (auto* rect = buttonsManobras->GetComponent<RectTransform>()) {
      Vec2 p = rect->anchoredPosition;
      p.y = Approach(p.y, goal, kPanelRate, dt);
      rect->anchoredPosition = p;
    } else {
      const Vec3 p = panel->localPosition();
      panel->SetLocalPosition(Approach(p, Vec3(p.x, goal, 0.0f), kPanelRate, dt));
    }
  }
  Show(left, IsOnArrows);
  Show(right, IsOnArrows);
  Show(wheelie, IsOnArrows);
  Show(analog, !IsOnArrows && !joystickHidden);

  WriteBikeInputs(Sample(), IsOnArrows, dt, Time::unscaledDeltaTime, *bikeInputs);
}

void MobileController::UpdateCarInputs() {
  Show(left, IsOnArrows);
  Show(right, IsOnArrows);
  Show(wheelie, false);
  Show(analog, !IsOnArrows && !joystickHidden);
  if (!carInputs) return;  // the car has not pointed us at its inputs yet
  WriteCarInputs(Sample(), IsOnArrows, Time::deltaTime, Time::unscaledDeltaTime, *carInputs);
}

void MobileController::ToggleButtonsActive(bool isbikeButtons, bool isCarButtons) {
  Show(buttonsBike, isbikeButtons);
  Show(buttonsCar, isCarButtons);
  Show(buttonsVeh, isbikeButtons || isCarButtons);
}

void MobileController::ToggleEngineButton() {
  // The ridden bike's engine is switched by the scene, which wires the engine button to the
  // bike as well (the controls do not know the bike). A driven car's engine is switched here
  // once cars are in the game.
}

void MobileController::ManobraToggle() {
  manobrasToggle = !manobrasToggle;
  if (buttonToglleManobra)
    buttonToglleManobra->transform()->SetLocalEulerAngles(
        Vec3(0.0f, 0.0f, manobrasToggle ? 180.0f : 0.0f));
}

void MobileController::PutMotoInTrailer() {
  if (trailerAction) trailerAction(TrailerAction::PutMoto);
}
void MobileController::UnPutMotoInTrailer() {
  if (trailerAction) trailerAction(TrailerAction::UnPutMoto);
}
void MobileController::AttachTrailer() {
  if (trailerAction) trailerAction(TrailerAction::Attach);
}
void MobileController::DittatchTrailer() {
  if (trailerAction) trailerAction(TrailerAction::Dittach);
}

void MobileController::SaveColors() {
  colorSnapshots.clear();
  auto skipped = [this](const GameObject* obj) {
    return std::any_of(droneButtons.begin(), droneButtons.end(),
                       [obj](const Ref<GameObject>& d) { return d.get() == obj; });
  };
  auto take = [&](Graphic* g) {
    if (!skipped(g->gameObject())) colorSnapshots.push_back({g, g->color});
  };
  // Plain labels, raw images, rich labels, images: the order the fade walks them in.
  const auto texts = gameObject()->GetComponentsInChildren<Text>(true);
  for (Text* t : texts)
    if (!t->richText) take(t);
  for (RawImage* r : gameObject()->GetComponentsInChildren<RawImage>(true)) take(r);
  for (Text* t : texts)
    if (t->richText) take(t);
  for (Image* i : gameObject()->GetComponentsInChildren<Image>(true)) take(i);
}

void MobileController::ZeroAlpha() {
  alphaZeroed_ = true;
  for (const ColorSnapshot& s : colorSnapshots)
    if (Graphic* g = s.graphic.get()) g->color.a = 0.0f;
}

void MobileController::RestoreColors() {
  alphaZeroed_ = false;
  for (const ColorSnapshot& s : colorSnapshots)
    if (Graphic* g = s.graphic.get()) g->color = s.originalColor;
}

void MobileController::SwapPedals(bool swapped) {
  if (swapped == pedalsSwapped_) return;
  RectTransform* a = forward ? forward->GetComponent<RectTransform>() : nullptr;
  RectTransform* b = backward ? backward->GetComponent<RectTransform>() : nullptr;
  if (!a || !b) return;
  std::swap(a->anchorMin, b->anchorMin);
  std::swap(a->anchorMax, b->anchorMax);
  std::swap(a->pivot, b->pivot);
  std::swap(a->anchoredPosition, b->anchoredPosition);
  pedalsSwapped_ = swapped;
}

}  // namespace rs
