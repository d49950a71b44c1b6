#include "world/prefabs/character/rider_body.h"

#include <string>

#include "platform/animation/skeleton.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace rs {

namespace {
using B = HumanBone;

struct Palette {
  MaterialRef skin, jacket, stripe, trousers, boots, gloves, helmet, visor, bag;
};

MaterialRef Mat(const std::string& name, Vec3 rgb, float metallic, float gloss) {
  auto m = std::make_shared<Material>(name, Vec4(rgb, 1.0f));
  m->SetFloat("_Metallic", metallic);
  m->SetFloat("_Glossiness", gloss);
  return m;
}

Palette MakePalette() {
  Palette p;
  p.skin = Mat("RiderSkin", Vec3(0.80f, 0.60f, 0.47f), 0.0f, 0.3f);
  p.jacket = Mat("RiderJacket", Vec3(0.78f, 0.16f, 0.10f), 0.0f, 0.45f);
  p.stripe = Mat("RiderJacketStripe", Vec3(0.92f, 0.90f, 0.85f), 0.0f, 0.5f);
  p.trousers = Mat("RiderTrousers", Vec3(0.13f, 0.17f, 0.30f), 0.0f, 0.25f);
  p.boots = Mat("RiderBoots", Vec3(0.20f, 0.12f, 0.07f), 0.1f, 0.4f);
  p.gloves = Mat("RiderGloves", Vec3(0.06f, 0.06f, 0.06f), 0.1f, 0.35f);
  p.helmet = Mat("RiderHelmet", Vec3(0.95f, 0.80f, 0.10f), 0.3f, 0.85f);
  p.visor = Mat("RiderVisor", Vec3(0.05f, 0.07f, 0.09f), 0.6f, 0.95f);
  p.bag = Mat("DeliveryBag", Vec3(0.90f, 0.35f, 0.05f), 0.0f, 0.4f);
  return p;
}

std::shared_ptr<const Mesh> Share(Mesh m) {
  return std::make_shared<const Mesh>(std::move(m));
}

GameObject* Piece(GameObject* bone, const std::string& name, std::shared_ptr<const Mesh> mesh,
                  MaterialRef material, Vec3 at, Quat rotation = kIdentity) {
  GameObject* obj = bone->AddChild(name);
  obj->transform()->SetLocalPosition(at);
  obj->transform()->SetLocalRotation(rotation);
  obj->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return obj;
}

// A capsule hanging down a limb bone: radius r, length (caps included) len.
GameObject* LimbPiece(GameObject* bone, const std::string& name, float r, float len,
                      MaterialRef material) {
  return Piece(bone, name, Share(Mesh::Capsule(r, len, 14, 5)), std::move(material),
               Vec3(0.0f, -len * 0.5f + r, 0.0f));
}

struct PartShape {
  B bone;
  float mass;    // kg
  float radius;  // m
  float height;  // m, caps included
  Vec3 center;   // bone space
  int direction = 1;
};

// The ragdoll's parts, parents before children.
constexpr PartShape kParts[] = {
    {B::Hips, 12.0f, 0.13f, 0.36f, {0.0f, 0.02f, 0.0f}, 0},
    {B::Chest, 17.0f, 0.15f, 0.44f, {0.0f, 0.07f, 0.0f}},
    {B::Head, 5.0f, 0.12f, 0.28f, {0.0f, 0.1f, 0.0f}},
    {B::LeftUpperArm, 2.5f, 0.055f, 0.31f, {0.0f, -0.145f, 0.0f}},
    {B::LeftLowerArm, 2.0f, 0.045f, 0.36f, {0.0f, -0.17f, 0.0f}},
    {B::RightUpperArm, 2.5f, 0.055f, 0.31f, {0.0f, -0.145f, 0.0f}},
    {B::RightLowerArm, 2.0f, 0.045f, 0.36f, {0.0f, -0.17f, 0.0f}},
    {B::LeftUpperLeg, 9.0f, 0.08f, 0.45f, {0.0f, -0.215f, 0.0f}},
    {B::LeftLowerLeg, 5.0f, 0.06f, 0.45f, {0.0f, -0.22f, 0.0f}},
    {B::RightUpperLeg, 9.0f, 0.08f, 0.45f, {0.0f, -0.215f, 0.0f}},
    {B::RightLowerLeg, 5.0f, 0.06f, 0.45f, {0.0f, -0.22f, 0.0f}},
};

// How far each part may turn from its parent, in our pitch (x), twist (y) and side (z) degrees.
struct JointRange {
  B bone;
  float lowX, highX, twist, side;
};
constexpr JointRange kJoints[] = {
    {B::Chest, -20.0f, 35.0f, 20.0f, 15.0f},          // the spine, a little
    {B::Head, -35.0f, 40.0f, 45.0f, 20.0f},           // the neck
    {B::LeftUpperArm, -150.0f, 40.0f, 45.0f, 80.0f},  // the shoulders
    {B::RightUpperArm, -150.0f, 40.0f, 45.0f, 80.0f},
    {B::LeftLowerArm, -140.0f, 0.0f, 0.0f, 0.0f},  // elbows bend the forearm forward only
    {B::RightLowerArm, -140.0f, 0.0f, 0.0f, 0.0f},
    {B::LeftUpperLeg, -110.0f, 30.0f, 25.0f, 40.0f},  // the hips
    {B::RightUpperLeg, -110.0f, 30.0f, 25.0f, 40.0f},
    {B::LeftLowerLeg, 0.0f, 140.0f, 0.0f, 0.0f},  // knees bend the shin back only
    {B::RightLowerLeg, 0.0f, 140.0f, 0.0f, 0.0f},
};

RigidBody* NearestBody(GameObject* bone) {
  for (Transform* t = bone->transform()->parent(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<RigidBody>()) return rb;
  return nullptr;
}

void AddRagdoll(RiderBody& body) {
  for (const PartShape& p : kParts) {
    GameObject* bone = body.bones[size_t(p.bone)];
    auto* capsule = bone->AddComponent<CapsuleCollider>();
    capsule->SetRadius(p.radius);
    capsule->SetHeight(p.height);
    capsule->SetCenter(p.center);
    capsule->SetDirection(p.direction);
    capsule->material.staticFriction = 0.9f;
    capsule->material.dynamicFriction = 0.7f;
    auto* rb = bone->AddComponent<RigidBody>();
    rb->SetMass(p.mass);
    rb->SetKinematic(true);
    // Enough air and limb friction that a limb left hanging (over a wall the rider was thrown
    // onto) stops swinging within a few seconds; at 0.05 it swung on for ten and more.
    rb->SetDrag(0.5f);
    rb->SetAngularDrag(1.5f);
    rb->SetMaxAngularVelocity(20.0f);
    body.parts.push_back(rb);
  }
  for (const JointRange& j : kJoints) {
    GameObject* bone = body.bones[size_t(j.bone)];
    auto* joint = bone->AddComponent<ConfigurableJoint>();
    joint->connectedBody = NearestBody(bone);
    joint->axis = kRight;
    joint->secondaryAxis = kUp;
    joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
    joint->angularXMotion = JointMotion::Limited;
    joint->lowAngularXLimit.limit = j.lowX;
    joint->highAngularXLimit.limit = j.highX;
    joint->angularYMotion = j.twist > 0.0f ? JointMotion::Limited : JointMotion::Locked;
    joint->angularYLimit.limit = j.twist;
    joint->angularZMotion = j.side > 0.0f ? JointMotion::Limited : JointMotion::Locked;
    joint->angularZLimit.limit = j.side;
  }
}

void AddLooks(RiderBody& body) {
  const Palette p = MakePalette();
  auto bone = [&](B b) { return body.bones[size_t(b)]; };
  // Trousers and belt.
  Piece(bone(B::Hips), "Pelvis", Share(Mesh::Capsule(0.135f, 0.37f, 16, 6)), p.trousers,
        Vec3(0.0f, 0.03f, 0.0f), Euler(0.0f, 0.0f, 90.0f));
  Piece(bone(B::Hips), "Belt", Share(Mesh::Cylinder(0.145f, 0.04f, 18)), p.gloves,
        Vec3(0.0f, 0.11f, 0.0f));
  // Jacket: the belly, the ribs and the shoulders, a light stripe across the chest.
  Piece(bone(B::Spine), "Belly", Share(Mesh::Capsule(0.14f, 0.3f, 16, 6)), p.jacket,
        Vec3(0.0f, 0.06f, 0.0f));
  Piece(bone(B::Chest), "Ribs", Share(Mesh::Capsule(0.155f, 0.36f, 16, 6)), p.jacket,
        Vec3(0.0f, 0.06f, 0.01f));
  Piece(bone(B::Chest), "Shoulders", Share(Mesh::Capsule(0.09f, 0.44f, 14, 5)), p.jacket,
        Vec3(0.0f, 0.18f, 0.0f), Euler(0.0f, 0.0f, 90.0f));
  Piece(bone(B::Chest), "Stripe", Share(Mesh::Box(Vec3(0.26f, 0.035f, 0.02f))), p.stripe,
        Vec3(0.0f, 0.12f, 0.155f));
  Piece(bone(B::Neck), "NeckSkin", Share(Mesh::Cylinder(0.05f, 0.1f, 12)), p.skin,
        Vec3(0.0f, 0.02f, 0.0f));
  // The head inside the helmet; both hidden in the first-person view.
  body.head.push_back(Piece(bone(B::Head), "Face", Share(Mesh::Sphere(0.1f, 16, 10)), p.skin,
                            Vec3(0.0f, 0.09f, 0.02f)));
  body.head.push_back(Piece(bone(B::Head), "Helmet", Share(Mesh::Sphere(0.14f, 20, 14)), p.helmet,
                            Vec3(0.0f, 0.12f, -0.01f)));
  body.head.push_back(Piece(bone(B::Head), "Visor", Share(Mesh::Box(Vec3(0.2f, 0.07f, 0.06f))),
                            p.visor, Vec3(0.0f, 0.12f, 0.12f)));
  // Arms in the jacket, gloved hands.
  for (bool left : {true, false}) {
    const std::string side = left ? "Left" : "Right";
    LimbPiece(bone(left ? B::LeftUpperArm : B::RightUpperArm), side + "Sleeve", 0.06f, 0.33f,
              p.jacket);
    LimbPiece(bone(left ? B::LeftLowerArm : B::RightLowerArm), side + "Forearm", 0.05f, 0.3f,
              p.jacket);
    GameObject* hand = bone(left ? B::LeftHand : B::RightHand);
    Piece(hand, side + "Glove", Share(Mesh::Capsule(0.045f, 0.14f, 10, 4)), p.gloves,
          Vec3(0.0f, -0.05f, 0.01f));
    LimbPiece(bone(left ? B::LeftUpperLeg : B::RightUpperLeg), side + "Thigh", 0.085f, 0.47f,
              p.trousers);
    LimbPiece(bone(left ? B::LeftLowerLeg : B::RightLowerLeg), side + "Shin", 0.065f, 0.43f,
              p.trousers);
    GameObject* foot = bone(left ? B::LeftFoot : B::RightFoot);
    Piece(foot, side + "Boot", Share(Mesh::Box(Vec3(0.1f, 0.1f, 0.25f))), p.boots,
          Vec3(0.0f, -0.02f, 0.05f));
    Piece(foot, side + "BootTop", Share(Mesh::Cylinder(0.07f, 0.12f, 12)), p.boots,
          Vec3(0.0f, 0.05f, 0.0f));
  }
  // The delivery bag, strapped to the back.
  GameObject* bag = bone(B::Chest)->AddChild("Bag");
  bag->transform()->SetLocalPosition(Vec3(0.0f, 0.09f, -0.27f));
  Piece(bag, "BagBox", Share(Mesh::Box(Vec3(0.4f, 0.42f, 0.24f))), p.bag, Vec3(0.0f));
  Piece(bag, "BagLid", Share(Mesh::Box(Vec3(0.42f, 0.05f, 0.26f))), p.stripe,
        Vec3(0.0f, 0.22f, 0.0f));
  bag->SetActive(false);
  body.bag = bag;
}
}  // namespace

RiderBody BuildRiderBody(GameObject& root) {
  RiderBody body;
  body.bones = CreateHumanoidSkeleton(root);
  AddLooks(body);
  AddRagdoll(body);
  for (GameObject* b : body.bones) b->SetLayerRecursively(kRiderLayer);
  return body;
}

void SetRiderLayerCollisions() {
  // The body passes through vehicles: seated, it sits inside the bike or the car's cab, and limp
  // it falls past them.
  Physics::IgnoreLayerCollision(kRiderLayer, kIgnoreRaycastLayer);
  Physics::IgnoreLayerCollision(kRiderLayer, kCarLayer);
  Physics::IgnoreLayerCollision(kRiderLayer, kRiderLayer);
  // The walking capsule stops at cars, but walks into a bike's boarding zone and never meets
  // its own body.
  Physics::IgnoreLayerCollision(kWalkerLayer, kIgnoreRaycastLayer);
  Physics::IgnoreLayerCollision(kWalkerLayer, kRiderLayer);
}

}  // namespace rs
