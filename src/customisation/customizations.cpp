#include "customisation/customizations.h"

#include <string>

#include "ads/monetization_manager.h"
#include "bike/moto_controller.h"
#include "bike/moto_sound.h"
#include "character/third_person_controller.h"
#include "controls/mobile_controller.h"
#include "core/log.h"
#include "customisation/moto_customs_ref.h"
#include "platform/engine_state.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace rs {

namespace {

[[maybe_unused]] const bool kInstanceReset =
    EngineState::OnSceneLoad([] { Customizations::instance = nullptr; });

// Activation calls only where the state differs, so a quiet frame changes nothing.
void Show(GameObject* obj, bool show) {
  if (obj && obj->activeSelf() != show) obj->SetActive(show);
}

RigidBody* BodyOf(GameObject* obj) {
  return obj ? obj->GetComponent<RigidBody>() : nullptr;
}

}  // namespace

void Customizations::OnEnable() {
  instance = this;
}

// The scene's references are all set by now (they are not yet when the builder adds the
// component and it is first enabled).
void Customizations::Start() {
  if (listening_ || !colorPicker) return;
  listening_ = true;
  colorPicker->onColorChanged.AddListener([self = Ref<Customizations>(this)](Vec4 c) {
    if (self) self->OnColorChanged(c);
  });
}

void Customizations::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Customizations::Update() {
  Show(markerOficina, !inMenu);
  // Whatever else showed a riding control meanwhile (leaving the drone view brings the
  // minimap back), the workshop keeps them hidden while it is open.
  if (inMenu) ShowRidingControls(false);
  ThirdPersonController* rider = ThirdPersonController::instance;
  if (!playerObject) {
    if (rider) playerObject = rider->gameObject();
    return;
  }
  if (!rider || !rider->inMoto) {
    motoAtual = nullptr;
    Show(enterMenuButton, false);
    return;
  }
  // The bike ridden now (a rider seated straight onto another bike changes it too).
  MotoController* ridden = rider->motoIn;
  if (!motoAtual || (ridden && ridden->gameObject() != motoAtual.get())) {
    motoAtual = ridden ? ridden->gameObject() : nullptr;
    return;
  }
  const float distance = glm::length(motoAtual->transform()->position() - standPosition);
  Show(enterMenuButton, !inMenu && distance < kWorkshopEntryRadius);
}

void Customizations::EnterMenu() {
  GameObject* bike = motoAtual.operator->();
  auto* moto = bike->GetComponent<MotoController>();
  auto* customs = bike->GetComponent<MotoCustonsRef>();
  if (!moto || !customs)
    throw MissingReference("the bike in the workshop needs a MotoController and a MotoCustonsRef");
  inMenu = true;
  menuCustom->SetActive(true);

  // The engine goes quiet as the stop routine fades it. The routine runs on the bike's own
  // sound, so it ends with the bike if the bike goes first.
  moto->statusEngine = false;
  if (MotoSound* sound = moto->motoSound) sound->StartRoutine(sound->StopEngine());

  motoCustonsRef = customs;
  atualPaintApply = 0;
  LoadPicker(0);

  Freeze(bike, true);
  bike->transform()->SetPosition(standPosition);
  bike->transform()->SetRotation(Euler(0.0f, standYaw, 0.0f));

  Show(playerObject, false);
  ShowRidingControls(false);
  SetupButtons();
}

void Customizations::ExitMenu() {
  inMenu = false;
  menuCustom->SetActive(false);
  Show(playerObject, true);
  // Back to the stored look: whatever was not paid for or applied goes.
  MotoCustonsRef& customs = *motoCustonsRef;
  customs.LoadModifications();
  Freeze(customs.gameObject(), false);
  ShowRidingControls(true);
}

void Customizations::SetupButtons() {
  Show(partsParent, false);
  auto* list = menuCustom->GetComponentInChildren<VerticalLayoutGroup>(true);
  if (!list) throw MissingReference("the workshop panel has no list for the part groups");
  Scene* scene = gameObject()->scene();
  Transform* holder = list->transform();
  // Hidden at once, so the old buttons leave the layout and the taps this frame; gone at the
  // end of it.
  for (int i = 0; i < holder->childCount(); ++i) {
    GameObject* old = holder->GetChild(i)->gameObject();
    old->SetActive(false);
    scene->Destroy(old);
  }
  groupButtons.clear();
  const std::vector<Parts>& groups = motoCustonsRef->modifications;
  for (int i = 0; i < int(groups.size()); ++i) {
    GameObject* clone = scene->Instantiate(groupButtonTemplate.operator->(), holder);
    clone->SetName("group" + std::to_string(i));
    clone->SetActive(true);
    auto* button = clone->GetComponent<Button>();
    if (!button) throw MissingReference("the workshop's group button template has no Button");
    if (Text* label = button->label()) label->text = groups[size_t(i)].PartName;
    button->onClick.AddListener([i] {
      if (instance) instance->SwitchPartButton(i);
    });
    groupButtons.emplace_back(clone);
  }
}

void Customizations::SwitchPartButton(int id) {
  const std::vector<Parts>& groups = motoCustonsRef->modifications;
  if (id < 0 || id >= int(groups.size())) {
    Log::Error("the workshop has no part group " + std::to_string(id));
    return;
  }
  atualPartModifying = id;
  partsParent->SetActive(true);
  const Parts& group = groups[size_t(id)];
  if (partsTitle) partsTitle->text = group.PartName;
  for (int i = 0; i < int(buttonsParts.size()); ++i)
    Show(buttonsParts[size_t(i)], i < int(group.parts.size()));
}

void Customizations::ButtonPartClick(int id) {
  MotoCustonsRef& customs = *motoCustonsRef;
  if (atualPartModifying < 0 || atualPartModifying >= int(customs.modifications.size())) return;
  Parts& group = customs.modifications[size_t(atualPartModifying)];
  const int count = int(group.parts.size());
  auto variant = [&](int j) -> GameObject* {
    return j >= 0 && j < count ? group.parts[size_t(j)].get() : nullptr;
  };
  if (GameObject* shown = variant(group.atualIndex)) shown->SetActive(false);
  if (GameObject* chosen = variant(id)) chosen->SetActive(true);
  group.atualIndex = id;
  // Paint reaches only what is visible: the new variant takes the current colours now.
  for (int slot = 0; slot < kPaintSlots; ++slot)
    customs.ApplyColor(*customs.CurrentColor(slot), slot);
}

void Customizations::SetIndexTexture(int id) {
  atualPaintApply = id;
  if (id >= 0 && id < kPaintSlots) LoadPicker(id);
}

void Customizations::OnColorChanged(Vec4 c) {
  if (MotoCustonsRef* customs = motoCustonsRef) customs->ApplyColor(c, atualPaintApply);
}

void Customizations::PayModifications() {
  MonetizationManager* ads = MonetizationManager::instance;
  if (!ads) {
    Log::Warning("no ad manager in the scene: the workshop's changes were not paid for");
    return;
  }
  ads->ShowInterstitialAd(kPayModificationsReward);
}

void Customizations::ApplyMods() {
  motoCustonsRef->SaveModifications();
}

void Customizations::LoadPicker(int slot) {
  ColorPicker& picker = *colorPicker;
  picker.SetColor(*motoCustonsRef->CurrentColor(slot));
  picker.Apply();
}

void Customizations::Freeze(GameObject* bike, bool frozen) {
  auto* moto = bike ? bike->GetComponent<MotoController>() : nullptr;
  if (!moto) return;
  RigidBody* bodies[] = {BodyOf(bike), BodyOf(moto->motoGeometry.fPhysicsWheel),
                         BodyOf(moto->motoGeometry.rPhysicsWheel)};
  for (RigidBody* body : bodies) {
    if (!body) continue;
    body->SetKinematic(frozen);
    // Whatever speed the bike came in with stays outside: it leaves the stand at rest.
    if (!frozen) {
      body->SetVelocity(Vec3(0.0f));
      body->SetAngularVelocity(Vec3(0.0f));
    }
  }
}

void Customizations::ShowRidingControls(bool shown) {
  MobileController* controls = MobileController::instance;
  if (!controls) return;
  Show(controls->buttonsVeh, shown);
  Show(controls->buttonsBike, shown);
  Show(controls->Minimap, shown);
  if (controls->speedoMeter) Show(controls->speedoMeter->gameObject(), shown);
  if (!shown) Show(controls->exitMotoButton, false);  // the rider's step brings it back
  // The controls' steps would show the joystick again while the bike is ridden.
  controls->joystickHidden = !shown;
  if (controls->analog) Show(controls->analog->gameObject(), shown && !controls->IsOnArrows);
}

}  // namespace rs
