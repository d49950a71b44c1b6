/*
 * Publishes the state of the active scene's bikes as the "bikes" list of the state dump.
 * InstallBike only registers a callback; the callback finds the bikes anew on each call and has
 * BikeDump turn each one into an object, so no bike pointer is kept from one scene to the next.
 */
#include "app/session.h"
#include "app/subsystems.h"
#include "bike/moto_controller.h"
#include "bike/moto_sound.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace rs {

namespace {

Json BikeDump(const MotoController& m) {
  const Vec3 p = m.transform()->position();
  const Vec3 e = m.transform()->eulerAngles();
  // A bike may lack a RigidBody; "kinematic" is then false, the same as for a body that is not
  // kinematic.
  const RigidBody* rb = m.GetComponent<RigidBody>();
  // The gear appears twice, as the controller's currGear and as the engine settings' currentGear,
  // so a dump shows when the two differ.
  Json j{{"name", m.gameObject()->name()},
         {"index", m.catalogueIndex},
         {"position", ToJson(p.x, p.y, p.z)},
         {"euler", ToJson(e.x, e.y, e.z)},
         {"speed", m.speed},
         {"magnitude", m.magnitude},
         {"currGear", m.currGear},
         {"currentGear", m.engineSettings.currentGear},
         {"gearRatio", m.engineSettings.gearRatio},
         {"statusEngine", m.statusEngine},
         {"inMoto", m.inMoto},
         {"isOnWheelie", m.isOnWheelie},
         {"wheelieInclination", m.wheelieInclination},
         {"rewardGrau", m.rewardGrau},
         {"isAirborne", m.isAirborne},
         {"isReversing", m.isReversing},
         {"inBurnout", m.inputs.inBurnout},
         {"kinematic", rb && rb->isKinematic()},
         {"inclinable", m.inclinable},
         {"customSteerAxis", m.inputs.customSteerAxis},
         {"customLeanAxis", m.inputs.customLeanAxis},
         {"customAccelerationAxis", m.inputs.customAccelerationAxis},
         {"rawCustomAccelerationAxis", m.inputs.rawCustomAccelerationAxis},
         {"wheelieInput", m.inputs.wheelieInput}};
  // Without a MotoSound the three engine keys are left out rather than set to null, so a reader
  // must test for them.
  if (const MotoSound* s = m.GetComponent<MotoSound>()) {
    j["enginePitch"] = s->pitch();
    j["engineVolume"] = s->volume();
    j["engineMode"] = EngineVoiceModeName(s->lastMode);
  }
  return j;
}

}  // namespace

// Start-up work of the bike subsystem: the bikes' dump list.
void InstallBike(Session& session) {
  (void)session;
  StateDump::Get().Add("bikes", [] {
    Json list = Json::array();
    // With no active scene the result is an empty array, not null.
    if (Scene* scene = Scene::Active())
      for (const MotoController* m : scene->FindObjectsOfType<MotoController>())
        list.push_back(BikeDump(*m));
    return list;
  });
}

}  // namespace rs
