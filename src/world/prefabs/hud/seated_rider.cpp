/*
 * Puts the player on the spawned bike at the start and then keeps the speed label up to date.
 * Start hooks the minimap and camera to the bike and sets seated_, without which Update does
 * nothing. Both find the bike through Ridden, which follows the input record held by the touch
 * controls.
 */
#include "world/prefabs/hud/seated_rider.h"

#include <string>

#include "bike/moto_controller.h"
#include "controls/bike_camera.h"
#include "controls/mobile_controller.h"
#include "core/numbers.h"
#include "platform/minimap.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {

namespace {
// Where a seated rider's eyes are above the bike's root, for the first-person view.
const Vec3 kEyes{0.0f, 1.45f, -0.15f};
}  // namespace

// The gear test rounds while the figure truncates, so 0.6 in the lowest gear (currGear 0) reads "0
// (1)" and 0.5 reads "0 (N)". SpeedDial splits at the " (", so keep that form.
std::string SeatedRider::BikeReadout(const MotoController& bike) {
  std::string gear;
  if (bike.isReversing)
    gear = "R";
  else if (RoundHalfEven(bike.speed) != 0)
    gear = std::to_string(bike.currGear + 1);
  else
    gear = "N";
  return std::to_string(TruncateToInt(bike.speed)) + " (" + gear + ")";
}

// Searches the scene only when the record pointer changes; a search that found nothing is not
// repeated for the same record.
MotoController* SeatedRider::Ridden() {
  const MobileController* controls = MobileController::instance;
  const BikeInputs* inputs = controls ? controls->bikeInputs : nullptr;
  if (inputs != lookedUpFor_) {
    lookedUpFor_ = inputs;
    bike_ = BikeOwning(*gameObject()->scene(), inputs);
  }
  return bike_.get();
}

void SeatedRider::Start() {
  MobileController* controls = MobileController::instance;
  MotoController* ridden = Ridden();
  if (!controls || !ridden || !ridden->inMoto) return;
  MotoController& bike = *ridden;
  controls->ToggleButtonsActive(true, false);
  seated_ = true;
  // Until there is a rider on foot, the player the minimap follows is the ridden bike.
  for (Minimap* map : gameObject()->scene()->FindObjectsOfType<Minimap>(true))
    if (!map->target) map->target = bike.transform();
  BikeCamera* camera = BikeCamera::instance;
  // A camera that already has a target keeps its whole setup.
  if (!camera || camera->target) return;
  Transform* bikeRoot = bike.transform()->Find("BikeRoot");
  if (!bikeRoot) bikeRoot = bike.transform();
  camera->target = bikeRoot;
  camera->height = 0.0f;
  if (!camera->firstVisionPos) {
    GameObject* eyes = bike.gameObject()->AddChild("FirstVisionPos");
    eyes->transform()->SetLocalPosition(kEyes);
    camera->firstVisionPos = eyes->transform();
  }
}

void SeatedRider::Update() {
  MobileController* controls = MobileController::instance;
  if (!seated_ || !controls || !controls->speedoMeter) return;
  const MotoController* bike = Ridden();
  // Off the bike the text is empty, which hides the dial.
  std::string text = bike && bike->inMoto ? BikeReadout(*bike) : std::string();
  if (controls->speedoMeter->text != text) controls->speedoMeter->text = std::move(text);
}

}  // namespace rs
