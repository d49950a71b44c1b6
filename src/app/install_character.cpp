#include "app/session.h"
#include "app/subsystems.h"
#include "character/third_person_controller.h"
#include "platform/animation.h"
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

}  // namespace

// Start-up work of the rider: its dump entry.
void InstallCharacter(Session& session) {
  (void)session;
  StateDump::Get().Add("player", [] { return PlayerDump(ThirdPersonController::instance); });
}

}  // namespace rs
