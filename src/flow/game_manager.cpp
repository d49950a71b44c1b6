/*
 * Runs the play scene: spawns bikes and cars, fills the garage menu with owned ones, and switches
 * pause, drone view and screenshots. A garage pick only records an index and asks for an
 * interstitial; spawning is left to SpawnNewBike and SpawnNewCar, which read that index when
 * called. The lists of instantiated indexes decide both the next spawn slot and what the garage
 * still offers. Pause and drone view share the global time scale and volume, so a change to one
 * affects the other.
 */
#include "flow/game_manager.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "ads/monetization_manager.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "core/log.h"
#include "flow/loading.h"
#include "platform/audio.h"
#include "platform/gallery.h"
#include "platform/rendering/renderer.h"
#include "platform/rendering/settings.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

namespace {

KeyValueStore& Store() {
  return KeyValueStore::Get();
}

void Show(GameObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void AskForInterstitial(const std::string& kind) {
  // With no ad manager registered the request is dropped, and the caller is not told.
  if (MonetizationManager* ads = MonetizationManager::instance) ads->ShowInterstitialAd(kind);
}

// A scale of 0 halts scaled time, so a routine that must go on while the world is stopped has to
// wait in real time.
void SetWorldRunning(bool running) {
  Time::timeScale = running ? 1.0f : 0.0f;
  AudioListener::volume = running ? 1.0f : 0.0f;
}

// Gives null both for a missing volume and for a profile without the effect, so callers test one
// pointer.
DepthOfField* DepthOfFieldOf(PostProcessVolume* volume) {
  return volume ? volume->profile.Get<DepthOfField>() : nullptr;
}

}  // namespace

std::string ScreenshotFileName(const std::tm& t) {
  char buf[64];
  // tm counts years from 1900 and months from 0, so 124 and 0 print as 2024-01. Zero padding makes
  // the names sort by time.
  std::snprintf(buf, sizeof buf, "Screenshot_%04d-%02d-%02d_%02d-%02d-%02d.png", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

void GameManager::OnEnable() {
  // Being enabled again must not spawn another bike.
  if (started_) return;
  started_ = true;
  instance = this;
  if (BikeCamera* cam = BikeCamera::instance) cam->toggleDrone = [this] { ToggleDrone(); };
  selectedNewBikeIndex = Store().GetInt("Bike_Selected", 0);
  SpawnNewBike();
}

void GameManager::OnDestroy() {
  // A manager that is no longer the registered one leaves its successor's pointer alone.
  if (instance == this) instance = nullptr;
}

void GameManager::Update() {
  GameObject* button = enterMenuButton.get();
  if (!button) return;
  Transform* who = player.get();
  // A missing player counts as far away, which hides the button. Height is part of the distance
  // too.
  const bool near = who && glm::distance(who->position(), kGarageSpot) < kGarageReach;
  button->SetActive(!inMenu && near);
}

GameObject* GameManager::Spawn(const Ref<GameObject>& original, const std::vector<Vec3>& positions,
                               const std::vector<Vec3>& rotations, int slot) {
  const GameObject* t = original.get();
  // The slot must exist in both lists; once either runs out, nothing more is spawned.
  if (!t || slot < 0 || slot >= int(positions.size()) || slot >= int(rotations.size()))
    return nullptr;
  // The template's local position is added as an offset: a spot at height 1 and a template at 0.3
  // put the root at 1.3. The rotation comes from the list alone.
  const Vec3 rest = t->transform()->localPosition();
  return gameObject()->scene()->Instantiate(t, positions[size_t(slot)] + rest,
                                            Euler(rotations[size_t(slot)]));
}

void GameManager::SpawnNewBike() {
  const int index = selectedNewBikeIndex;
  if (index < 0 || index >= int(bikeTemplates.size())) return;
  // Bikes start at slot 1, so the first entry of the spawn lists is not used here; with one bike
  // out, the next takes slot 2. Cars start at slot 0.
  const int slot = int(instanciedBikes.size()) + 1;
  GameObject* bike = Spawn(bikeTemplates[size_t(index)], spawnPos, spawnRot, slot);
  if (!bike) return;
  if (loadModifications) loadModifications(bike, index);
  // Recorded only after a successful spawn, so a failed one takes no slot and the bike stays on
  // offer in the garage.
  instanciedBikes.push_back(index);
  spawnedBikes.emplace_back(bike);
}

void GameManager::SpawnNewCar() {
  const int index = selectedNewCarIndex;
  if (index < 0 || index >= int(carTemplates.size())) return;
  const int slot = int(instanciedCars.size());
  GameObject* car = Spawn(carTemplates[size_t(index)], spawnPosCar, spawnRotCar, slot);
  if (!car) return;
  instanciedCars.push_back(index);
  spawnedCars.emplace_back(car);
}

void GameManager::AddGarageButton(const std::string& label, std::function<void()> onClick) {
  VerticalLayoutGroup* list = menuMotos->GetComponentInChildren<VerticalLayoutGroup>(true);
  GameObject* tmpl = garageButtonTemplate.get();
  if (!list || !tmpl) return;
  GameObject* b = gameObject()->scene()->Instantiate(tmpl, list->transform());
  b->SetName(label);
  // A copy of an inactive template starts inactive, so it is switched on here.
  b->SetActive(true);
  if (Text* text = b->GetComponentInChildren<Text>(true)) text->text = label;
  if (Button* button = b->GetComponent<Button>()) button->onClick.AddListener(std::move(onClick));
}

void GameManager::OpenMenuBikes() {
  inMenu = true;
  menuMotos->SetActive(true);
  if (VerticalLayoutGroup* list = menuMotos->GetComponentInChildren<VerticalLayoutGroup>(true)) {
    Transform* t = list->transform();
    // Counting down keeps the remaining indexes valid even if a child leaves the list.
    for (int i = t->childCount() - 1; i >= 0; --i) Destroy(t->GetChild(i)->gameObject());
    // Gone from the list at once, so this opening's buttons are the only ones it shows.
    for (int i = t->childCount() - 1; i >= 0; --i) t->GetChild(i)->gameObject()->SetActive(false);
  }
  for (int i = 0; i < int(bikeTemplates.size()); ++i) {
    // Only a stored 1 means owned. With bikes 0 and 2 owned and 0 already out, the menu lists just
    // 2.
    if (Store().GetInt("Bike_" + std::to_string(i), 0) != 1 || Contains(instanciedBikes, i))
      continue;
    // The button's callback captures i by value, so each button keeps its own index after the loop
    // moves on.
    if (GameObject* t = bikeTemplates[size_t(i)].get())
      AddGarageButton(t->name(), [this, i] { SpawnMoreBike(i); });
  }
  for (int i = 0; i < int(carTemplates.size()); ++i) {
    if (Store().GetInt("Car_" + std::to_string(i), 0) != 1 || Contains(instanciedCars, i)) continue;
    if (GameObject* t = carTemplates[size_t(i)].get())
      AddGarageButton(t->name(), [this, i] { SpawnMoreCar(i); });
  }
}

void GameManager::CloseMenuBikes() {
  inMenu = false;
  Show(menuMotos.get(), false);
}

void GameManager::SpawnMoreBike(int id) {
  // Set before the request, because SpawnNewBike takes its bike from here; nothing is spawned in
  // this method.
  selectedNewBikeIndex = id;
  CloseMenuBikes();
  AskForInterstitial("SpawnMoreBike");
}

void GameManager::SpawnMoreCar(int id) {
  selectedNewCarIndex = id;
  CloseMenuBikes();
  AskForInterstitial("SpawnMoreCar");
}

void GameManager::ToggleMenuPause() {
  // The InMenu flag is the pause state itself. If it was false the menu opens and the world stops;
  // if it was true the world runs again.
  const bool was = menuPause->GetBool("InMenu");
  menuPause->SetBool("InMenu", !was);
  SetWorldRunning(was);
}

void GameManager::ToggleConfigMenu() {
  menuPause->SetBool("FullRed", !menuPause->GetBool("FullRed"));
}

void GameManager::ToMainMenu() {
  StartRoutine(LoadingRoutine(loadingScreen.get(), "MainMenu"));
}

void GameManager::ToggleDrone() {
  MobileController* controls = MobileController::instance;
  BikeCamera* cam = BikeCamera::instance;
  // Leaving undoes each change made on entering, so a step added to one branch needs its
  // counterpart in the other.
  if (inDrone) {
    inDrone = false;
    SetWorldRunning(true);
    Show(buyDrone.get(), false);
    if (controls) {
      Show(controls->Minimap.get(), true);
      Show(controls->droneController.get(), false);
      Show(controls->droneButtonsAd.get(), false);
    }
    if (cam) cam->droneMode = false;
    if (controls) controls->RestoreColors();
    if (DepthOfField* dof = DepthOfFieldOf(postProcessingVolume.get())) dof->active = false;
    return;
  }
  // Without the drone only the offer is shown: inDrone stays false and the world is not stopped.
  if (Store().GetInt("HasDrone", 0) == 0) {
    Show(buyDrone.get(), true);
    return;
  }
  if (controls) Show(controls->Minimap.get(), false);
  SetWorldRunning(false);
  if (controls) {
    Show(controls->droneController.get(), true);
    Show(controls->droneButtonsAd.get(), true);
  }
  if (cam) cam->droneMode = true;
  if (controls) controls->ZeroAlpha();
  if (DepthOfField* dof = DepthOfFieldOf(postProcessingVolume.get())) dof->active = true;
  inDrone = true;
}

void GameManager::ToggleFocus() {
  DepthOfField* dof = DepthOfFieldOf(postProcessingVolume.get());
  MobileController* controls = MobileController::instance;
  // The focus slider is looked up under the drone buttons, so all three are needed. Its value is
  // used unscaled as the focus distance.
  if (!dof || !controls || !controls->droneButtonsAd) return;
  if (Slider* slider = controls->droneButtonsAd->GetComponentInChildren<Slider>(true))
    dof->focusDistance = slider->value();
}

void GameManager::BuyDrone() {
  AskForInterstitial("BuyDrone");
}

void GameManager::BuyedDrone() {
  // Cleared so that the next ToggleDrone takes the entering branch, which now finds HasDrone set.
  inDrone = false;
  Show(buyDrone.get(), false);
  Store().SetInt("HasDrone", 1);
}

void GameManager::SaveScreenshot() {
  StartRoutine(CaptureScreenshot());
}

Routine GameManager::CaptureScreenshot() {
  MobileController* controls = MobileController::instance;
  // The icon goes opposite to the controls, so it is switched on for the picture and off again
  // afterwards.
  auto showControls = [controls](bool shown) {
    if (!controls) return;
    Show(controls->droneController.get(), shown);
    Show(controls->droneButtonsAd.get(), shown);
    Show(controls->buttonConfig.get(), shown);
    Show(controls->droneButton.get(), shown);
    Show(controls->gameIcon.get(), !shown);
  };
  showControls(false);
  // The hiding shows only once a frame has been drawn, so the capture waits for the end of this
  // one.
  co_await EndOfFrame();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (!Renderer::Current()) {
    // Headless there is no screen to take: the press goes through the same steps (the
    // controls hide and come back) and says so, without an empty file or an error.
    Log::Info("no screen to capture in a run without a window: " + ScreenshotFileName(local) +
              " is not saved");
  } else {
    RgbImage picture = CaptureScreen();
    NativeGallery::SaveImageToGallery(picture, kScreenshotAlbum, ScreenshotFileName(local));
  }  // the picture is let go before the wait
  // Drone view sets the time scale to 0, where a wait in scaled time would never end and the
  // controls would stay hidden.
  co_await WaitRealSeconds(kScreenshotHold);
  showControls(true);
}

}  // namespace rs
