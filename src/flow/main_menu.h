#pragma once
// MainMenu: the menu scene's showroom and its bookkeeping.
//
// Each screen is a panel of the interface and a pose of the menu camera, which glides to the
// pose of the screen shown. The bike screen browses the bikes one at a time (their models
// stand in the showroom, painted as the player left them), buys them with money, unlocks an
// ad-only bike for one menu visit after an interstitial and a link bike by opening its link,
// and selects an owned bike for play; the car screen browses and buys cars. Play loads the
// "Game" scene behind the loading panel.
//
// Every start of the menu (the first run and every return from the town) restores the time
// scale and the volume, locks the ad-only bikes again, makes the first-start grant, counts
// the start, asks for the store review at the 3rd, 9th and 12th start and lets the drone
// expire at every 5th. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class Text;

// One bike or car of the menu's lists; its position is the vehicle's index in the save.
struct Vehicle {
  Ref<GameObject> obj;  // the model shown while this entry is browsed
  bool isAd = false;    // bikes: unlocked by watching an interstitial
  int value = 0;        // price in reais, 0 when not sold for money
  std::string url;      // bikes: a link whose opening unlocks the bike
};

struct Screen {
  Ref<GameObject> obj;  // shown only while this screen is current
  Vec3 camPos{0.0f};    // menu camera position
  Vec3 camRot{0.0f};    // menu camera Euler angles, degrees
};

// The menu's fixed figures.
inline constexpr int kFirstStartMoney = 8000;
inline constexpr float kMenuCameraGlideRate = 5.0f;  // per second
inline constexpr int kDroneExpiryEvery = 5;          // starts
inline constexpr int kAlertShownUpTo = 3;            // starts

// The store-review prompt is asked for at these start counts.
bool IsReviewStart(int launchCount);

class MainMenu : public Component {
 public:
  static inline MainMenu* instance = nullptr;

  MainMenu() = default;
  MainMenu(const MainMenu&) = delete;  // one per menu scene

  // Scene data.
  std::vector<Screen> screens;
  Ref<GameObject> camera;
  Ref<Text> moneyText;
  Ref<GameObject> notify;         // banner: a text label and a UiAnimator with "Start"
  Ref<GameObject> loadingScreen;  // shown while "Game" loads
  std::vector<Vehicle> motos, carros;
  Ref<GameObject> buttonAd, buttonMoney, buttonUrlYT, buttonUrlInsta, buttonSelected,
      buttonInGarage, buttonNext, buttonPrevious;
  Ref<GameObject> buttonMoneyCar, buttonInGarageCar, buttonNextCar, buttonPreviousCar;
  Ref<GameObject> alertObj;
  // Links that start with this open the video-site button rather than the other one
  // (the secure address of the site's home page, ending with "/").
  std::string videoSitePrefix;
  // Shows a bike model as the player left it: the scene hands in the customisation's load
  // (the bike's index set, then its stored parts and paint).
  std::function<void(GameObject* bike, int index)> loadModifications;

  // Run-time state.
  int atualMoto = 1;  // the scene value is the bike assumed shown at creation
  int atualCar = 0;
  int idScreen = 0;
  Ref<GameObject> activeMoto, activeCar;
  int launchCount = 0;
  // The bike and car whose unlock ad was asked for last (-1: none). The reward goes to them,
  // not to whatever is shown when it arrives 0.2 s after the ad: a tap on the browse arrows
  // in that moment would otherwise unlock the next bike for free.
  int unlockingMoto = -1, unlockingCar = -1;
  // Every text the banner has shown, in order (the dump and tests read it).
  std::vector<std::string> notifications;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  void SetScreen(int id);
  void PlayButton();
  void NextBike();
  void PreviousBike();
  void SelectBike();
  void UnlockBike();
  void NextCar();
  void PreviousCar();
  void UnlockCar();
  void AtualizeButtons();
  void AtualizeButtonsCar();
  void Notify(const std::string& text);
  Routine RequestReviews();
  void RequestStoragePermission();

 private:
  void StartSequence();
  void RestoreShownBike();
  void ShowBike(int index);
  void ShowCar(int index);
  bool started_ = false;
};

}  // namespace rs
