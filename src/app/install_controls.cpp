/*
 * Adds the "camera" and "controls" sections to the state dump. Each is built by a function that
 * starts from a global instance and gives null when there is none, so a scene without that camera
 * or those controls still dumps. The controls section gathers the layout, the axes held in the
 * bike and car input records, and the gamepad's state.
 */
#include "app/session.h"
#include "app/subsystems.h"
#include "controls/bike_camera.h"
#include "controls/controls_fade.h"
#include "controls/mobile_controller.h"
#include "controls/pad_bindings.h"
#include "platform/dump.h"
#include "platform/input.h"
#include "platform/rendering/components.h"
#include "platform/ui.h"

namespace rs {

namespace {

Json CameraDump() {
  const BikeCamera* view = BikeCamera::instance;
  if (!view) return nullptr;
  const Vec3 p = view->transform()->position();
  // The view can exist without a current camera; the field of view is then written as 0.
  const Camera* camera = view->currentCamera.get();
  return Json{{"cameraMode", view->cameraMode},
              {"droneMode", view->droneMode},
              {"fieldOfView", camera ? camera->fieldOfView : 0.0f},
              {"position", ToJson(p.x, p.y, p.z)},
              {"distance", view->distance},
              {"targetRotation", {view->smoothTouchRotation.x, view->smoothTouchRotation.y}}};
}

// The layout and what the controls wrote into the ridden bike (or the driven car).
Json ControlsDump() {
  const MobileController* c = MobileController::instance;
  if (!c) return nullptr;
  // "riding" needs both a bike record and its seated flag, so it can be false while the "bike"
  // object below is still present.
  Json out{{"enabled", c->enabled()},
           {"IsOnArrows", c->IsOnArrows},
           {"manobrasToggle", c->manobrasToggle},
           {"riding", c->bikeInputs && c->bikeInputs->seated}};
  // The height is left out when there is no trick panel or it has no RectTransform.
  if (c->buttonsManobras)
    if (const auto* panel = c->buttonsManobras->GetComponent<RectTransform>())
      out["trickPanelHeight"] = panel->anchoredPosition.y;
  if (const BikeInputs* bike = c->bikeInputs) {
    out["bike"] = Json{{"customSteerAxis", bike->customSteerAxis},
                       {"customLeanAxis", bike->customLeanAxis},
                       {"customAccelerationAxis", bike->customAccelerationAxis},
                       {"rawCustomAccelerationAxis", bike->rawCustomAccelerationAxis},
                       {"wheelieInput", bike->wheelieInput},
                       {"inBurnout", bike->inBurnout}};
  }
  Json bindings = Json::object();
  // PadBinding takes the action's position in PadActions, hence the loop by index; the key written
  // is the action's id, so readers do not depend on the order.
  for (size_t i = 0; i < PadActions().size(); ++i) bindings[PadActions()[i].id] = PadBinding(i);
  const ControlsFade* fade = c->GetComponent<ControlsFade>();
  // "connected" is the number of pads, not a flag. Without a ControlsFade, "driving" is false and
  // "fade" reads 1.
  out["pad"] = Json{{"connected", Input::padCount()},
                    {"driving", fade && fade->padDriving()},
                    {"fade", fade ? fade->level() : 1.0f},
                    {"bindings", bindings}};
  out["pedalsSwapped"] = c->pedalsSwapped();
  // Written only while a car record is set; the key is otherwise absent.
  if (const CarInputs* car = c->carInputs) {
    out["car"] = Json{{"accelerationInput", car->accelerationInput},
                      {"steeringInput", car->steeringInput},
                      {"handbrakeInput", car->handbrakeInput}};
  }
  return out;
}

}  // namespace

// Start-up work of the controls subsystem: the camera and controls sections of the dump.
void InstallControls(Session& session) {
  (void)session;
  StateDump::Get().Add("camera", CameraDump);
  StateDump::Get().Add("controls", ControlsDump);
}

}  // namespace rs
