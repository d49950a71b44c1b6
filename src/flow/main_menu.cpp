/*
 * Drives the menu scene from one component: money, ownership and the selected bike live in the
 * key-value store, while the fields track what is being browsed. The first enable runs the start
 * sequence, which ends by showing screen 0. After that the button handlers change the store or the
 * browsed index and then call the Atualize methods, which rebuild the buttons from the store.
 * Update moves the camera toward the current screen's pose. For an ad-only bike, unlocking just
 * records which bike waits for the reward.
 */
#include "flow/main_menu.h"

#include <algorithm>

#include "ads/monetization_manager.h"
#include "core/log.h"
#include "core/money.h"
#include "flow/loading.h"
#include "platform/audio.h"
#include "platform/review.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

namespace {

KeyValueStore& Store() {
  return KeyValueStore::Get();
}

// Ownership key, where 1 means owned: bike 2 is "Bike_2". The selection key "Bike_Selected" shares
// the prefix but cannot clash with a number.
std::string BikeKey(int index) {
  return "Bike_" + std::to_string(index);
}
std::string CarKey(int index) {
  return "Car_" + std::to_string(index);
}

void Show(const Ref<GameObject>& obj, bool shown) {
  if (GameObject* o = obj.get()) o->SetActive(shown);
}

// Passing true also finds a label that is inactive, so the text can be set whatever the button's
// state.
void SetLabel(const Ref<GameObject>& obj, const std::string& text) {
  if (GameObject* o = obj.get())
    if (Text* label = o->GetComponentInChildren<Text>(true)) label->text = text;
}

}  // namespace

bool IsReviewStart(int launchCount) {
  return launchCount == 3 || launchCount == 9 || launchCount == 12;
}

// The camera glide runs on scaled time, so a time scale left at 0 would hold it still.
void MainMenu::Awake() {
  Time::timeScale = 1.0f;
  AudioListener::volume = 1.0f;
  instance = this;
}

// The comparison keeps a menu that is destroyed late from clearing the pointer of a newer one.
void MainMenu::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Enabling the object again must not repeat the sequence, which would count another start and lock
// the ad bikes again.
void MainMenu::OnEnable() {
  if (started_) return;
  started_ = true;
  StartSequence();
}

void MainMenu::StartSequence() {
  RequestStoragePermission();
  RestoreShownBike();
  for (size_t i = 0; i < motos.size(); ++i) {
    // An ad bike that also has a price keeps its ownership; only those with value 0 are locked
    // again.
    if (motos[i].isAd && motos[i].value == 0) {
      Store().SetInt(BikeKey(int(i)), 0);
      Store().Save();
    }
  }
  // The grant overwrites Money, so it must depend on the flag, which is set right after and stops
  // a later start from resetting the balance.
  if (Store().GetInt("FirstTime", 0) == 0) Store().SetInt("Money", kFirstStartMoney);
  Store().SetInt("FirstTime", 1);
  Store().Save();
  AtualizeButtons();
  if (atualMoto >= 0 && atualMoto < int(motos.size()) && loadModifications)
    loadModifications(motos[size_t(atualMoto)].obj, atualMoto);
  if (atualCar >= 0 && atualCar < int(carros.size())) activeCar = carros[size_t(atualCar)].obj;
  // SetScreen hides activeMoto before showing the restored bike, so the one shown so far has to be
  // recorded first.
  if (atualMoto >= 0 && atualMoto < int(motos.size())) activeMoto = motos[size_t(atualMoto)].obj;

  launchCount = Store().GetInt("TimesLaunched", 0) + 1;
  Log::Info("timesLaunched: " + std::to_string(launchCount));
  Store().SetInt("TimesLaunched", launchCount);
  if (IsReviewStart(launchCount)) StartRoutine(RequestReviews());
  // Starts 5, 10, 15 and so on clear the drone.
  if (launchCount != 0 && launchCount % kDroneExpiryEvery == 0) Store().SetInt("HasDrone", 0);
  if (launchCount > kAlertShownUpTo) Show(alertObj, false);
  SetScreen(0);
}

// Replaces the browsed index with the stored selection. An absent key gives bike 1, and a negative
// or too large index falls back to 0, so the result is never negative.
void MainMenu::RestoreShownBike() {
  if (atualMoto >= 0 && atualMoto < int(motos.size()) && motos[size_t(atualMoto)].isAd) {
    Store().SetInt("Bike_Selected", -1);
    atualMoto = 0;
    return;
  }
  atualMoto = Store().GetInt("Bike_Selected", 1);
  if (atualMoto < 0 || atualMoto >= int(motos.size())) atualMoto = 0;
}

void MainMenu::Update() {
  if (idScreen < 0 || idScreen >= int(screens.size())) return;
  GameObject* cam = camera.get();
  if (!cam) return;
  const Screen& s = screens[size_t(idScreen)];
  // At 60 frames a second this covers about 8% of the remaining way per frame (5 / 60). A frame
  // longer than 0.2 s would give more than 1 and overshoot the pose, hence the clamp.
  const float t = std::clamp(Time::deltaTime * kMenuCameraGlideRate, 0.0f, 1.0f);
  Transform* tr = cam->transform();
  tr->SetPosition(tr->position() + (s.camPos - tr->position()) * t);
  tr->SetRotation(Nlerp(tr->rotation(), Euler(s.camRot), t));
}

void MainMenu::SetScreen(int id) {
  idScreen = id;
  for (size_t i = 0; i < screens.size(); ++i) Show(screens[i].obj, int(i) == id);
  AtualizeButtons();
  AtualizeButtonsCar();
  Show(activeMoto, false);
  RestoreShownBike();
  // Only the upper bound needs checking after RestoreShownBike; it fails when the list is empty.
  if (atualMoto < int(motos.size())) {
    activeMoto = motos[size_t(atualMoto)].obj;
    Show(activeMoto, true);
  }
  Show(activeCar, false);
  if (atualCar >= 0 && atualCar < int(carros.size())) {
    activeCar = carros[size_t(atualCar)].obj;
    Show(activeCar, true);
  }
  if (atualMoto < int(motos.size()) && loadModifications)
    loadModifications(motos[size_t(atualMoto)].obj, atualMoto);
}

void MainMenu::PlayButton() {
  // A missing key counts as no selection here, so the player is sent to screen 1 to pick a bike
  // instead of loading the game.
  if (Store().GetInt("Bike_Selected", -1) < 0) {
    SetScreen(1);
    return;
  }
  StartRoutine(LoadingRoutine(loadingScreen.get(), "Game"));
}

// An index past either end is ignored, which lets the arrow handlers add or subtract 1 unchecked.
// Browsing leaves the stored selection alone until SelectBike.
void MainMenu::ShowBike(int index) {
  if (index < 0 || index >= int(motos.size())) return;
  atualMoto = index;
  // The old model is hidden before activeMoto changes; afterwards nothing would refer to it and
  // both models would stay visible.
  Show(activeMoto, false);
  activeMoto = motos[size_t(index)].obj;
  Show(activeMoto, true);
  if (loadModifications) loadModifications(activeMoto, atualMoto);
  AtualizeButtons();
}

void MainMenu::NextBike() {
  ShowBike(atualMoto + 1);
}
void MainMenu::PreviousBike() {
  ShowBike(atualMoto - 1);
}

void MainMenu::ShowCar(int index) {
  if (index < 0 || index >= int(carros.size())) return;
  atualCar = index;
  Show(activeCar, false);
  activeCar = carros[size_t(index)].obj;
  Show(activeCar, true);
  AtualizeButtonsCar();
}

void MainMenu::NextCar() {
  ShowCar(atualCar + 1);
}
void MainMenu::PreviousCar() {
  ShowCar(atualCar - 1);
}

void MainMenu::SelectBike() {
  Store().SetInt("Bike_Selected", atualMoto);
  AtualizeButtons();
}

// A price takes precedence over the ad flag, and the ad flag over the link.
void MainMenu::UnlockBike() {
  if (atualMoto < 0 || atualMoto >= int(motos.size())) return;
  const Vehicle& bike = motos[size_t(atualMoto)];
  if (bike.value > 0) {
    const int money = Store().GetInt("Money", 0);
    // The exact price is enough: 8000 buys a bike at 8000 and leaves 0.
    if (money < bike.value) {
      Notify("Dinheiro insuficiente.");
      return;
    }
    Store().SetInt("Money", money - bike.value);
    Store().SetInt(BikeKey(atualMoto), 1);
    unlockingMoto = atualMoto;
    if (MonetizationManager* ads = MonetizationManager::instance)
      ads->ShowInterstitialAd("UnlockBike");
    Notify("Moto comprada com sucesso.");
  } else if (bike.isAd) {
    // Owned once the ad has been watched (the "UnlockBike" reward).
    unlockingMoto = atualMoto;
    // Without a MonetizationManager no ad is requested and the bike stays locked.
    if (MonetizationManager* ads = MonetizationManager::instance)
      ads->ShowInterstitialAd("UnlockBike");
  } else if (!bike.url.empty()) {
    SystemServices::OpenURL(bike.url);
    Notify("Abrindo URL para desbloqueio.");
    Store().SetInt(BikeKey(atualMoto), 1);
  }
  AtualizeButtons();
}

// Cars are sold for money only, so the ad flag and link of the entry are not looked at. Ownership
// is stored before the ad is requested and does not depend on it.
void MainMenu::UnlockCar() {
  if (atualCar < 0 || atualCar >= int(carros.size())) return;
  const Vehicle& car = carros[size_t(atualCar)];
  const int money = Store().GetInt("Money", 0);
  if (money < car.value) {
    Notify("Dinheiro insuficiente.");
    return;
  }
  Store().SetInt("Money", money - car.value);
  Store().SetInt(CarKey(atualCar), 1);
  unlockingCar = atualCar;
  if (MonetizationManager* ads = MonetizationManager::instance)
    ads->ShowInterstitialAd("UnlockCar");
  Notify("Carro comprado com sucesso.");
  AtualizeButtonsCar();
}

// Hides the six state buttons, then shows at most one. Being selected also requires ownership, so
// a stored selection of a locked bike does not count.
void MainMenu::AtualizeButtons() {
  const bool owned = Store().GetInt(BikeKey(atualMoto), 0) == 1;
  const bool selected = owned && Store().GetInt("Bike_Selected", -1) == atualMoto;
  if (Text* money = moneyText.get()) money->text = FormatMoney(Store().GetInt("Money", 0));
  for (const Ref<GameObject>* b :
       {&buttonAd, &buttonMoney, &buttonUrlYT, &buttonUrlInsta, &buttonSelected, &buttonInGarage})
    Show(*b, false);
  // The size is cast before subtracting: an empty list gives -1, where the unsigned size would
  // wrap to a huge number and show the arrow.
  Show(buttonNext, atualMoto < int(motos.size()) - 1);
  Show(buttonPrevious, atualMoto > 0);
  if (atualMoto < 0 || atualMoto >= int(motos.size())) return;
  const Vehicle& bike = motos[size_t(atualMoto)];
  if (selected) {
    Show(buttonSelected, true);
  } else if (owned) {
    Show(buttonInGarage, true);
  } else if (bike.value > 0) {
    Show(buttonMoney, true);
    SetLabel(buttonMoney, "R$ " + FormatMoney(bike.value));
  } else if (bike.isAd) {
    Show(buttonAd, true);
  } else if (!videoSitePrefix.empty() && bike.url.starts_with(videoSitePrefix)) {
    // The test for an empty prefix matters because every string starts with an empty one, which
    // would bring any link here.
    Show(buttonUrlYT, true);
  } else if (!bike.url.empty()) {
    Show(buttonUrlInsta, true);
  }
}

void MainMenu::AtualizeButtonsCar() {
  const bool owned = Store().GetInt(CarKey(atualCar), 0) == 1;
  if (Text* money = moneyText.get()) money->text = FormatMoney(Store().GetInt("Money", 0));
  Show(buttonMoneyCar, false);
  Show(buttonInGarageCar, false);
  Show(buttonNextCar, atualCar < int(carros.size()) - 1);
  Show(buttonPreviousCar, atualCar > 0);
  if (owned) {
    Show(buttonInGarageCar, true);
  } else if (atualCar >= 0 && atualCar < int(carros.size())) {
    Show(buttonMoneyCar, true);
    SetLabel(buttonMoneyCar, "R$ " + FormatMoney(carros[size_t(atualCar)].value));
  }
}

// The text is recorded even when there is no banner to show it.
void MainMenu::Notify(const std::string& text) {
  notifications.push_back(text);
  GameObject* banner = notify.get();
  if (!banner) return;
  if (Text* label = banner->GetComponentInChildren<Text>(true)) label->text = text;
  if (UiAnimator* animator = banner->GetComponentInChildren<UiAnimator>(true))
    animator->SetTrigger("Start");
}

// Waits a frame at a time for each of the two steps, so the menu keeps running. A failed request
// ends the routine before anything is launched; a failed launch is only logged.
Routine MainMenu::RequestReviews() {
  ReviewManager reviews;
  std::shared_ptr<ReviewOperation> request = reviews.RequestReviewFlow();
  while (!request->isDone()) co_await NextFrame();
  if (request->error() != ReviewErrorCode::NoError) {
    Log::Error(std::string("Error requesting review flow: ") +
               ReviewErrorCodeName(request->error()));
    co_return;
  }
  std::shared_ptr<ReviewInfo> info = request->result();
  std::shared_ptr<ReviewOperation> launch = reviews.LaunchReviewFlow(info);
  while (!launch->isDone()) co_await NextFrame();
  info.reset();
  if (launch->error() != ReviewErrorCode::NoError)
    Log::Error(std::string("Error launching review flow: ") + ReviewErrorCodeName(launch->error()));
}

void MainMenu::RequestStoragePermission() {
  if (!SystemServices::HasUserAuthorizedPermission(SystemServices::kReadExternalStorage))
    SystemServices::RequestUserPermission(SystemServices::kReadExternalStorage);
}

}  // namespace rs
