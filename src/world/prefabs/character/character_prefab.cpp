#include "world/prefabs/character/character_prefab.h"

#include "character/third_person_controller.h"
#include "controls/bike_camera.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/rendering/rigid_skin.h"
#include "platform/scene.h"
#include "world/prefabs/character/rider_body.h"

namespace rs {

namespace {
// Where the tricks' rays start, in the rider's frame: the foot ray beside and behind the seat,
// low enough to find the road up to a steep wheelie; the hand ray at shoulder height, left.
const Vec3 kFootRay{-0.42f, -0.05f, -0.3f};
const Vec3 kHandRay{-0.45f, 1.3f, 0.2f};
const Vec3 kEyes{0.0f, 0.1f, 0.11f};  // head bone space

TwoBoneIKConstraint* Limb(GameObject* rig, const std::string& name, const RiderBody& body,
                          HumanBone upper, HumanBone mid, HumanBone tip) {
  auto* ik = rig->AddChild(name)->AddComponent<TwoBoneIKConstraint>();
  ik->root = body.bones[size_t(upper)]->transform();
  ik->mid = body.bones[size_t(mid)]->transform();
  ik->tip = body.bones[size_t(tip)]->transform();
  ik->weight = 0.0f;
  return ik;
}

std::vector<Manobra> TrickTable() {
  std::vector<Manobra> t(5);
  t[1].canLFoot = false;  // foot down
  t[1].ikLeftFoot = true;
  t[2].canLHand = false;  // hand on the wall
  t[2].ikLeftHand = true;
  t[3].canLHand = t[3].canRHand = false;  // no hands
  t[4].canLFoot = t[4].canRFoot = false;  // no feet
  return t;
}
}  // namespace

const std::vector<TrickInfo>& RiderTricks() {
  static const std::vector<TrickInfo> tricks = {
      {"Pé no chão"}, {"Mão na parede"}, {"Sem mãos"}, {"Sem pés"}};
  return tricks;
}

ThirdPersonController* BuildCharacter(Scene& scene, Vec3 position, float yaw) {
  SetRiderLayerCollisions();
  GameObject* root = scene.CreateGameObject("Player");
  root->transform()->SetPositionAndRotation(position, Euler(0.0f, yaw, 0.0f));
  const RiderBody body = BuildRiderBody(*root);
  // Every limb in one draw, wherever the animation or the ragdoll puts it; the skeleton's root
  // goes with the rider onto a bike, so the bike's own skin leaves the rider to this one.
  body.bones[size_t(HumanBone::Hips)]->AddComponent<RigidSkin>();

  auto* mover = root->AddComponent<CharacterMover>();
  mover->collisionMask &= ~LayerBit(kRiderLayer);

  auto* animator = root->AddComponent<Animator>();
  animator->BindHumanoid();
  animator->SetController(
      MakeRiderController({TrickPoseClip(TrickPose::FootDown), TrickPoseClip(TrickPose::HandReach),
                           TrickPoseClip(TrickPose::NoHands), TrickPoseClip(TrickPose::NoFeet)}));

  GameObject* rigObject = root->AddChild("Rig");
  auto* rig = rigObject->AddComponent<Rig>();
  using B = HumanBone;
  TwoBoneIKConstraint* leftHand =
      Limb(rigObject, "LeftHandIK", body, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand);
  TwoBoneIKConstraint* rightHand =
      Limb(rigObject, "RightHandIK", body, B::RightUpperArm, B::RightLowerArm, B::RightHand);
  TwoBoneIKConstraint* leftFoot =
      Limb(rigObject, "LeftFootIK", body, B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot);
  TwoBoneIKConstraint* rightFoot =
      Limb(rigObject, "RightFootIK", body, B::RightUpperLeg, B::RightLowerLeg, B::RightFoot);
  // The knees bend forward over the pegs.
  for (auto [ik, x] : {std::pair{leftFoot, -0.2f}, std::pair{rightFoot, 0.2f}}) {
    GameObject* knee = root->AddChild(ik == leftFoot ? "LeftKneeHint" : "RightKneeHint");
    knee->transform()->SetLocalPosition(Vec3(x, 0.9f, 1.0f));
    ik->hint = knee->transform();
  }
  auto* builder = root->AddComponent<RigBuilder>();
  builder->layers.push_back(rig);

  GameObject* footRay = root->AddChild("FootRay");
  footRay->transform()->SetLocalPosition(kFootRay);
  GameObject* handRay = root->AddChild("HandRay");
  handRay->transform()->SetLocalPosition(kHandRay);
  GameObject* eyes = body.bones[size_t(B::Head)]->AddChild("FirstVisionPos");
  eyes->transform()->SetLocalPosition(kEyes);
  root->SetLayerRecursively(kRiderLayer);
  root->SetLayer(kWalkerLayer);  // the walking capsule's object

  auto* rider = root->AddComponent<ThirdPersonController>();
  rider->camera = BikeCamera::instance;
  rider->bag = body.bag;
  rider->FirstVisionPos = eyes->transform();
  for (GameObject* h : body.head) rider->NoOnFirstVision.push_back(h);
  rider->leftHandIK = leftHand;
  rider->rightHandIK = rightHand;
  rider->leftFootIK = leftFoot;
  rider->rightFootIK = rightFoot;
  rider->manobraList = TrickTable();
  rider->RayMask = kAllLayers & ~LayerBit(kIgnoreRaycastLayer) & ~LayerBit(kRiderLayer);
  rider->footPoos = footRay->transform();
  rider->leftHandPos = handRay->transform();
  return rider;
}

}  // namespace rs
