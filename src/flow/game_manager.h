#pragma once
// GameManager: the play scene's hub.
//
// Places the bike chosen in the main menu when the scene starts; offers the in-game garage
// near its spot, where every owned bike and car not yet in the world can be called after an
// interstitial; pauses and resumes; opens the settings inside the pause menu; returns to the
// main menu behind the loading panel; runs the drone photo mode (the world frozen, the camera
// flown on real time, depth of field on a focus slider) and saves screenshots to the gallery.
// Main thread only.

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class PostProcessVolume;
class UiAnimator;

// Where the in-game garage is; its button shows within kGarageReach of it.
inline const Vec3 kGarageSpot{-683.548f, 17.777f, -67.207f};
inline constexpr float kGarageReach = 1.5f;  // m
inline constexpr const char* kScreenshotAlbum = "VOLP";
// s of real time between a screenshot and the return of the controls it hid.
inline constexpr float kScreenshotHold = 1.2f;

// "Screenshot_" + the local time as yyyy-MM-dd_HH-mm-ss + ".png".
std::string ScreenshotFileName(const std::tm& local);

class GameManager : public Component {
 public:
  static inline GameManager* instance = nullptr;

  GameManager() = default;
  GameManager(const GameManager&) = delete;  // one per play scene

  // Scene data. Template n is vehicle n of the save; every spawn slot is a position and
  // Euler angles in degrees. A template stands at its rest height over its own origin, so
  // a clone stands on its slot.
  std::vector<Ref<GameObject>> bikeTemplates, carTemplates;
  std::vector<Vec3> spawnPos, spawnRot, spawnPosCar, spawnRotCar;
  Ref<GameObject> enterMenuButton;
  Ref<GameObject> menuMotos;  // holds the garage's vertical list
  Ref<GameObject> garageButtonTemplate;
  Ref<GameObject> loadingScreen;
  Ref<GameObject> buyDrone;
  Ref<PostProcessVolume> postProcessingVolume;
  Ref<UiAnimator> menuPause;  // bools "InMenu" (pause menu) and "FullRed" (settings)
  Ref<Transform> player;      // whose distance to the garage spot shows its button
  // Loads a spawned bike's stored look: the scene hands in the customisation's load.
  std::function<void(GameObject* bike, int index)> loadModifications;

  // Run-time state.
  bool inMenu = false;
  bool inDrone = false;
  int selectedNewBikeIndex = 0;
  int selectedNewCarIndex = 0;
  std::vector<int> instanciedBikes, instanciedCars;
  std::vector<Ref<GameObject>> spawnedBikes, spawnedCars;  // the clones, in spawn order

  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  void OpenMenuBikes();
  void CloseMenuBikes();
  void SpawnMoreBike(int id);
  void SpawnMoreCar(int id);
  void SpawnNewBike();
  void SpawnNewCar();
  void ToggleMenuPause();
  void ToggleConfigMenu();
  void ToMainMenu();
  void ToggleDrone();
  void ToggleFocus();
  void BuyDrone();
  void BuyedDrone();
  void SaveScreenshot();
  Routine CaptureScreenshot();

 private:
  GameObject* Spawn(const Ref<GameObject>& original, const std::vector<Vec3>& positions,
                    const std::vector<Vec3>& rotations, int slot);
  void AddGarageButton(const std::string& label, std::function<void()> onClick);
  bool started_ = false;
};

}  // namespace rs
