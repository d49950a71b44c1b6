#include "app/session.h"
#include "app/subsystems.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "vehicles/trailer.h"

namespace rs {

// Start-up work of the trailer: its dump field, with whether it is hitched (and to what) and
// the bike on each slot.
void InstallTrailer(Session& session) {
  (void)session;
  StateDump::Get().Add("trailer", [] {
    Json j = Json::object();
    const Trailer* t = Trailer::instance;
    if (!t) return j;
    const Vec3 p = t->transform()->position();
    j["position"] = ToJson(p.x, p.y, p.z);
    j["hitched"] = t->hitched();
    const RigidBody* car = t->CarRB.get();
    j["towedBy"] = t->hitched() && car ? Json(car->gameObject()->name()) : Json(nullptr);
    j["candidate"] = bool(t->AttachPointCar);
    Json slots = Json::array();
    for (const Ref<GameObject>& bike : t->motosInSlot)
      slots.push_back(bike ? Json(bike->name()) : Json(nullptr));
    j["slots"] = slots;
    if (t->foot) j["footRaise"] = t->foot->localPosition().y - t->footOriginalPosition.y;
    return j;
  });
}

}  // namespace rs
