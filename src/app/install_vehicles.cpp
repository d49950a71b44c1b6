/*
 * Adds a "cars" list to the state dump, holding one JSON object for each VehicleController found
 * in the active scene. The callback captures nothing and looks the scene up whenever it runs, so
 * it follows scene changes and gives an empty array when no scene is active.
 */
#include "app/session.h"
#include "app/subsystems.h"
#include "character/vehicle_controller.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "vehicles/car_sound.h"

namespace rs {

namespace {

Json CarDump(const VehicleController& c) {
  const Vec3 p = c.transform()->position();
  const Vec3 e = c.transform()->eulerAngles();
  Json j{{"name", c.gameObject()->name()},
         {"index", c.catalogueIndex},
         {"position", ToJson(p.x, p.y, p.z)},
         {"euler", ToJson(e.x, e.y, e.z)},
         {"speed", c.speed},
         {"currentGear", c.currentGear},
         {"engineIsOn", c.engineIsOn},
         {"isReversing", c.isReversing},
         {"reducing", c.reducing},
         {"isAI", c.isAI},
         {"inputs", Json{{"accelerationInput", c.inputs.accelerationInput},
                         {"steeringInput", c.inputs.steeringInput},
                         {"handbrakeInput", c.inputs.handbrakeInput}}}};
  // A car without a CarSound leaves both goal fields out rather than writing zeros, so a reader of
  // the dump must test for them.
  if (const CarSound* s = c.GetComponent<CarSound>()) {
    j["pitchGoal"] = s->pitchGoal;
    j["volumeGoal"] = s->volumeGoal;
  }
  return j;
}

}  // namespace

// Start-up work of the cars: their dump list.
void InstallVehicles(Session& session) {
  (void)session;
  StateDump::Get().Add("cars", [] {
    Json list = Json::array();
    if (Scene* scene = Scene::Active())
      for (const VehicleController* c : scene->FindObjectsOfType<VehicleController>())
        list.push_back(CarDump(*c));
    return list;
  });
}

}  // namespace rs
