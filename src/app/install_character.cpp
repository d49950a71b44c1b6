#include "app/session.h"
#include "app/subsystems.h"
#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "platform/animation.h"
#include "platform/automation.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace rs {

namespace {

Json PlayerDump(const ThirdPersonController* rider) {
  if (!rider)
    return Json{{"position", ToJson(0.0f, 0.0f, 0.0f)},
                {"inMoto", false},
                {"inCarro", false},
                {"ragdolled", false},
                {"ragdolledTimes", 0}};
  const Vec3 p = rider->transform()->position();
  const Vec3 e = rider->transform()->eulerAngles();
  Json j{{"position", ToJson(p.x, p.y, p.z)},
         {"euler", ToJson(e.x, e.y, e.z)},
         {"inMoto", rider->inMoto},
         {"inCarro", rider->inCarro},
         {"ragdolled", rider->ragdolled},
         {"ragdolledTimes", rider->ragdolledTimes},
         {"isSprinting", rider->isSprinting},
         {"onFoot", rider->cc && rider->cc->enabled()},
         {"atualManobra", rider->atualManobra},
         {"wheelieInclination", rider->wheelieInclination},
         {"limbWeights", Json{{"leftFoot", rider->leftFootWeight},
                              {"rightFoot", rider->rightFootWeight},
                              {"rightHand", rider->rightHandWeight},
                              {"leftHand", rider->leftHandWeight}}}};
  // What each limb constraint holds now (the weights blend towards the targets above).
  Json ik = Json::object();
  const std::pair<const char*, const TwoBoneIKConstraint*> limbs[] = {
      {"leftFoot", rider->leftFootIK.get()},
      {"rightFoot", rider->rightFootIK.get()},
      {"rightHand", rider->rightHandIK.get()},
      {"leftHand", rider->leftHandIK.get()}};
  for (const auto& [name, c] : limbs)
    if (c) ik[name] = c->weight;
  j["constraintWeights"] = ik;
  if (const Animator* a = rider->animator.get()) {
    Json params = Json::object();
    if (const AnimatorController* controller = a->controller())
      for (const AnimatorParameter& param : controller->parameters) {
        if (param.type == AnimatorParameterType::Float)
          params[param.name] = a->GetFloat(param.name);
        else
          params[param.name] = a->GetBool(param.name);
      }
    j["animator"] = {{"enabled", a->enabled()},
                     {"state", std::string(a->currentState())},
                     {"parameters", params}};
    if (const Transform* hips = a->GetBoneTransform(HumanBone::Hips)) {
      const Vec3 hp = hips->position();
      const Vec3 he = hips->eulerAngles();
      j["hips"] = {{"position", ToJson(hp.x, hp.y, hp.z)}, {"euler", ToJson(he.x, he.y, he.z)}};
    }
  }
  return j;
}

// The height of the town's ground under (x, z), if there is ground there: the lowest surface
// a ray from high above meets, so a point inside a building is on its floor, not its roof.
bool GroundUnder(float x, float z, float& height) {
  RaycastHit hit;
  Vec3 from(x, 400.0f, z);
  bool found = false;
  for (int surfaces = 0; surfaces < 8; ++surfaces) {
    if (!Physics::Raycast(from, -kUp, hit, from.y + 400.0f, LayerBit(kDefaultLayer),
                          QueryTriggers::Ignore))
      break;
    height = hit.point.y;
    found = true;
    from = hit.point - kUp * 0.05f;
  }
  return found;
}

// Stops every moving body of an object and its children (walked in place: a ride's frame
// allocates nothing, the script's moves included).
void StopBodies(GameObject& object) {
  object.ForEachComponent<RigidBody>([](RigidBody* rb) {
    if (rb->isKinematic()) return;
    rb->SetVelocity(Vec3(0.0f));
    rb->SetAngularVelocity(Vec3(0.0f));
  });
  for (Transform* child : object.transform()->children()) StopBodies(*child->gameObject());
}

// The script's place verb: what the player rides (or the player on foot) moved to (x, z) at
// the height above the ground it has now, stopped.
std::string PlacePlayer(float x, float z, float yaw) {
  ThirdPersonController* rider = ThirdPersonController::instance;
  if (!rider) return "there is no player in this scene";
  if (rider->inCarro) return "place moves a player on foot or on a bike, not in a car";
  float ground = 0.0f;
  if (!GroundUnder(x, z, ground))
    return "there is no ground at " + std::to_string(x) + ", " + std::to_string(z);
  Transform* moved = rider->motoIn ? rider->motoIn->transform() : rider->transform();
  const Vec3 from = moved->position();
  float groundHere = 0.0f;
  const float above = GroundUnder(from.x, from.z, groundHere) ? from.y - groundHere : 0.5f;
  moved->SetPositionAndRotation(Vec3(x, ground + above, z), Euler(0.0f, yaw, 0.0f));
  if (rider->motoIn) StopBodies(*rider->motoIn->gameObject());
  return {};
}

}  // namespace

// Start-up work of the rider: its dump entry and the scripts' place verb.
void InstallCharacter(Session& session) {
  (void)session;
  StateDump::Get().Add("player", [] { return PlayerDump(ThirdPersonController::instance); });
  Automation().place = PlacePlayer;
}

}  // namespace rs
