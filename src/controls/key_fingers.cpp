#include "controls/key_fingers.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "controls/bike_camera.h"
#include "controls/finger_press.h"
#include "controls/mobile_controller.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

namespace {

using Kind = KeyBinding::Kind;

bool Down(const KeyBinding& b) {
  for (const char* k : b.keys)
    if (k && Input::GetKeyDown(k)) return true;
  return false;
}
bool Held(const KeyBinding& b) {
  for (const char* k : b.keys)
    if (k && Input::GetKey(k)) return true;
  return false;
}

// A key as the list of keys shows it.
std::string KeyLabel(std::string_view key) {
  if (key == "up") return "↑";
  if (key == "down") return "↓";
  if (key == "space") return "espaço";
  return std::string(key);
}

}  // namespace

const std::vector<KeyBinding>& KeyBindings() {
  static const std::vector<KeyBinding> bindings = {
      {{"w", "up"}, {"forward"}, Kind::Hold, "acelerar"},
      {{"s", "down"}, {"backward"}, Kind::Hold, "frear; parado, dar ré"},
      {{"space"}, {"wheelie"}, Kind::Lift, "puxar o guidão: levanta e segura o grau"},
      {{"e"}, {"Cluth"}, Kind::Hold, "embreagem"},
      {{"q"}, {"burnout"}, Kind::Hold, "burnout"},
      {{"x"}, {"handbrake"}, Kind::Hold, "freio de mão (carro)"},
      {{"m"}, {"engineButton"}, Kind::Tap, "ligar e desligar o motor"},
      {{"c"}, {"cameraButton"}, Kind::Tap, "trocar a câmera"},
      {{"f"},
       {"enterMotoButton", "exitMotoButton", "enterCarButton", "exitCarButton"},
       Kind::Tap,
       "subir e descer da moto, entrar e sair do carro"},
      {{"o"}, {"enterWorkshopButton", "exitWorkshopButton"}, Kind::Tap, "entrar e sair da oficina"},
      {{"r"}, {"buttonRagdoll"}, Kind::Tap, "levantar depois de uma queda"},
      {{"t"}, {"buttonToglleManobra"}, Kind::Tap, "abrir e fechar as manobras"},
      {{"1"}, {"manobra1"}, Kind::Tap, "manobra 1"},
      {{"2"}, {"manobra2"}, Kind::Tap, "manobra 2"},
      {{"3"}, {"manobra3"}, Kind::Tap, "manobra 3"},
      {{"l"},
       {"buttonPutMotoInTrailer", "buttonUnPutMotoInTrailer"},
       Kind::Tap,
       "carregar e descarregar a moto no reboque"},
      {{"k"},
       {"buttonAttachTrailer", "buttonDittachTrailer"},
       Kind::Tap,
       "engatar e soltar o reboque"},
  };
  return bindings;
}

std::string KeyHelpText() {
  std::string out = "Teclado e mouse\n";
  for (const KeyBinding& b : KeyBindings()) {
    std::string keys;
    for (const char* k : b.keys)
      if (k) keys += (keys.empty() ? "" : " / ") + KeyLabel(k);
    out += keys + ": " + b.help + "\n";
  }
  out +=
      "a, d / ← →: virar e inclinar\n"
      "shift esquerdo: pedir o grau (sem puxar)\n"
      "mouse: um dedo nos controles; arrastar a tela gira a câmera\n"
      "roda do mouse: zoom\n"
      "f11: tela cheia    f1: esta ajuda";
  return out;
}

void KeyFingers::OnDisable() {
  // Fingers lift when the controls go away.
  if (Scene* scene = gameObject()->scene(); scene && Scene::Active() == scene) {
    UiSystem& ui = UiSystem::Of(*scene);
    for (size_t i = 0; i < KeyBindings().size(); ++i)
      if (ui.Captured(kFirstKeyFinger + int(i))) ui.PointerUp(kFirstKeyFinger + int(i));
  }
  pull_ = 0.0f;
  pulling_ = liftOnButton_ = false;
}

void KeyFingers::Press(size_t index, bool down) {
  Scene& scene = *gameObject()->scene();
  const int finger = kFirstKeyFinger + int(index);
  const KeyBinding& b = KeyBindings()[index];
  if (down)
    PressFirstActive(scene, finger, b.targets, b.kind == Kind::Tap);
  else
    LiftFinger(scene, finger);
}

void KeyFingers::PullStick(Joystick* stick, bool held, float frontLift, float dt) {
  const float before = pull_;
  // Where the front will be a moment from now, at the rate it is rising (or falling).
  const float rise = dt > 0.0f ? (frontLift - lastLift_) / dt : 0.0f;
  lastLift_ = frontLift;
  const bool pull = held && frontLift + rise * lookAhead < balanceAngle;
  if (pull)
    pull_ = std::min(1.0f, pull_ + pullRate * dt);
  else
    pull_ = std::max(0.0f, pull_ - (held ? easeRate : returnRate) * dt);
  if (!stick || stick->held()) {
    // A finger (the mouse) on the stick has it; the key waits its turn.
    pulling_ = false;
    return;
  }
  // Written only while the key pulls or the stick comes back, so a script's or a finger's
  // value is left alone otherwise.
  if (pull_ > 0.0f || (before > 0.0f && pulling_)) {
    stick->SetValue(Vec2(0.0f, -pull_));
    pulling_ = pull_ > 0.0f;
  }
}

void KeyFingers::Update() {
  const float dt = Time::unscaledDeltaTime;
  if (Input::GetKeyDown("f1") && helpOverlay) helpOverlay->SetActive(!helpOverlay->activeSelf());
  if (Input::GetKeyDown("escape") && helpOverlay && helpOverlay->activeSelf())
    helpOverlay->SetActive(false);

  if (const float wheel = Input::mouseScrollDelta(); wheel != 0.0f && BikeCamera::instance)
    BikeCamera::instance->Zoom(-wheel * zoomPerNotch);

  Scene* scene = gameObject()->scene();
  if (!scene) return;
  // While a text field takes the keys, they type instead of pressing.
  const bool typing = UiSystem::Of(*scene).focused() != nullptr;
  MobileController* c = MobileController::instance;
  const auto& bindings = KeyBindings();
  for (size_t i = 0; i < bindings.size(); ++i) {
    const KeyBinding& b = bindings[i];
    const bool held = Held(b) && !typing;
    if (b.kind == Kind::Lift) {
      // On the wheelie button where it is shown (the arrows layout), else on the stick.
      const bool button = c && c->wheelie && c->wheelie->gameObject()->activeInHierarchy();
      if (Down(b) && !typing) liftOnButton_ = button;
      Joystick* stick = c ? c->analog.get() : nullptr;
      const float lift = c && c->bikeInputs ? c->bikeInputs->frontLift : 0.0f;
      if (liftOnButton_) {
        Press(i, held);
        if (!held) liftOnButton_ = false;
        PullStick(stick, false, lift, dt);
      } else {
        PullStick(stick, held, lift, dt);
      }
      continue;
    }
    if (b.kind == Kind::Tap) {
      if (Down(b) && !typing) Press(i, true);
      continue;
    }
    const bool down = UiSystem::Of(*scene).Captured(kFirstKeyFinger + int(i)) != nullptr;
    if (held && !down) {
      // A key held while its button is hidden presses it once the button shows; the scene
      // is searched for it a few times a second, not every frame.
      retryIn_ -= dt;
      if (Down(b) || retryIn_ <= 0.0f) {
        Press(i, true);
        retryIn_ = 0.25f;
      }
    } else if (!held && down) {
      Press(i, false);
    }
  }
}

}  // namespace rs
