#include "world/prefabs/bike/bike_prefab.h"

#include <algorithm>
#include <cmath>

#include "bike/front_wheel_impact.h"
#include "bike/moto_controller.h"
#include "bike/moto_rig.h"
#include "bike/moto_sound.h"
#include "bike/moto_sound_hits.h"
#include "bike/moto_suspension_manager.h"
#include "bike/ralar.h"
#include "controls/mobile_controller.h"
#include "customisation/moto_customs_ref.h"
#include "platform/audio.h"
#include "platform/audio/synth/game_clips.h"
#include "platform/physics.h"
#include "platform/rendering/particles.h"
#include "platform/rendering/rigid_skin.h"
#include "platform/scene.h"
#include "world/prefabs/bike/bike_effects.h"
#include "world/prefabs/bike/bike_model.h"
#include "world/prefabs/bike/bike_rider_points.h"
#include "world/prefabs/bike/fork_sliders.h"
#include "world/prefabs/templates.h"
#include "world/town/town.h"

namespace rs {

namespace {

// kg of the swing arm, taken from the body's share.
constexpr float kSwingArmMass = 1.0f;
// Solver passes for its joints: held between the frame and a wheel thirty times its mass, it
// needs several times the world's ten for the rear wheel to stay in line at speed.
constexpr int kSwingArmSolverPasses = 14;

AudioSource* AddSource(GameObject* obj, std::shared_ptr<const AudioClip> clip, bool loop,
                       float volume) {
  auto* s = obj->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->loop = loop;
  s->spatialBlend = 0.7f;
  s->minDistance = 6.0f;
  s->SetClip(std::move(clip));
  s->SetVolume(volume);
  return s;
}

// A physics wheel: a ball on a joint to the body, every linear axis held (the fork's travel
// is opened by the suspension set-up). The front one turns every way (the steering sets its
// heading each step); the rear one only spins about its axle, so its own x stays the
// sideways direction its grip works along.
GameObject* PhysicsWheel(GameObject* root, RigidBody* body, const std::string& name, Vec3 at,
                         float radius, float mass, Vec2 friction, bool steered) {
  GameObject* w = root->scene()->CreateGameObject(name, root);
  w->transform()->SetLocalPosition(at);
  auto* rb = w->AddComponent<RigidBody>();
  rb->SetMass(mass);
  rb->SetAngularDrag(0.05f);
  auto* sphere = w->AddComponent<SphereCollider>();
  sphere->SetRadius(radius);
  sphere->material.staticFriction = friction.x;
  sphere->material.dynamicFriction = friction.y;
  auto* joint = w->AddComponent<ConfigurableJoint>();
  joint->connectedBody = body;
  joint->axis = Vec3(1.0f, 0.0f, 0.0f);
  joint->secondaryAxis = Vec3(0.0f, 1.0f, 0.0f);
  joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
  joint->angularXMotion = JointMotion::Free;
  joint->angularYMotion = joint->angularZMotion = steered ? JointMotion::Free : JointMotion::Locked;
  return w;
}

// The swing arm: a light body hinged on the frame at the pivot, every axis held but the
// hinge (the suspension set-up opens it on a spring, or locks it), drawn with its blades out
// to the rear axle. It has no collider of its own: the rear wheel's ball meets the road.
GameObject* SwingArm(GameObject* root, RigidBody* body, Vec3 pivot, Vec3 axle,
                     const BikeMaterials& mats) {
  GameObject* arm = root->scene()->CreateGameObject("SwingArm", root);
  arm->transform()->SetLocalPosition(pivot);
  auto* rb = arm->AddComponent<RigidBody>();
  rb->SetMass(kSwingArmMass);
  rb->SetAngularDrag(0.05f);
  rb->SetMaxAngularVelocity(INFINITY);
  rb->SetSolverIterations(kSwingArmSolverPasses);
  auto* joint = arm->AddComponent<ConfigurableJoint>();
  joint->connectedBody = body;
  joint->axis = Vec3(1.0f, 0.0f, 0.0f);
  joint->secondaryAxis = Vec3(0.0f, 1.0f, 0.0f);
  joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
  joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = JointMotion::Locked;
  BuildSwingArmVisual(arm, axle - pivot, mats);
  return arm;
}

}  // namespace

MotoCustonsRef* AddBikeCustomisation(GameObject* root, const BikeEntry&, int index,
                                     const BikePartGroups& groups) {
  auto* customs = root->AddComponent<MotoCustonsRef>();
  customs->indexBike = index;
  // Unpainted: the white tint that shows the factory livery of the slots' materials.
  customs->atualpColor = customs->atualsColor = customs->atualtColor = Vec4(1.0f);
  // A different first look per style, so the templates do not all match.
  const int style = index % 3;
  const std::pair<const char*, const std::vector<GameObject*>*> partGroups[] = {
      {"Banco", &groups.seats}, {"Escapamento", &groups.exhausts}, {"Para-brisa", &groups.screens}};
  for (const auto& [name, variants] : partGroups) {
    Parts group{name, {}, 0};
    for (GameObject* g : *variants) group.parts.emplace_back(g);
    group.atualIndex = (style + int(customs->modifications.size())) % int(variants->size());
    for (size_t i = 0; i < group.parts.size(); ++i)
      if (GameObject* variant = group.parts[i]) variant->SetActive(int(i) == group.atualIndex);
    customs->modifications.push_back(std::move(group));
  }
  return customs;
}

GameObject* BuildBike(Scene& scene, const BikeEntry& e, int index) {
  const float r = e.look.wheelRadius;
  const float L = e.look.wheelbase;
  const BikeTuning& t = e.tuning;
  const GameClips& clips = GameClips::Get();

  GameObject* root = scene.CreateGameObject("Moto_" + std::to_string(index) + "_" + e.name);
  root->transform()->SetPosition(Vec3(0.0f, r, 0.0f));
  // The frame, wheels, fork and swing arm in one draw per livery texture.
  root->AddComponent<RigidSkin>();

  // The body: a box over the wheels, clear of the ground by a hand.
  auto* rb = root->AddComponent<RigidBody>();
  // The grip steps cancel a wheel's own sideways velocity and the joint then shares it with
  // the body, so the wheels' masses (the catalogue's shares) decide how well each end holds.
  rb->SetMass(t.mass * (1.0f - t.wheelMassShares.x - t.wheelMassShares.y) - kSwingArmMass);
  auto* box = root->AddComponent<BoxCollider>();
  box->SetCenter(Vec3(0.0f, 0.32f, 0.0f));
  box->SetSize(Vec3(0.3f, 0.36f, L + 0.3f));
  // The seated rider's volume: it also gives the body the pitch inertia of a bike with a
  // rider on it, which the wheelie's lift (an angular acceleration of the body) works against
  // the wheels with.
  GameObject* rider = root->scene()->CreateGameObject("RiderVolume", root);
  rider->transform()->SetLocalPosition(Vec3(0.0f, 1.0f, -0.1f));
  auto* riderBox = rider->AddComponent<BoxCollider>();
  riderBox->SetSize(Vec3(0.4f, 0.9f, 0.45f));

  const BikeMaterials mats = MakeBikeMaterials(e);
  BikePartGroups groups;
  BikeHandles handles;
  BuildBodyModel(root, e, mats, groups, handles);

  GameObject* frontVisual =
      ModelPiece(root, "FrontVisualWheel", nullptr, nullptr, Vec3(0.0f, 0.0f, L * 0.5f), kIdentity);
  BuildWheelVisual(frontVisual, "FrontRim", r, e.look.style == "trail", mats);
  GameObject* front = PhysicsWheel(root, rb, "FrontPhysicsWheel", Vec3(0.0f, 0.0f, L * 0.5f), r,
                                   t.mass * t.wheelMassShares.x, t.fFriction, true);
  const Vec3 rearAxle(0.0f, 0.0f, -L * 0.5f);
  GameObject* arm = SwingArm(root, rb, SwingArmPivot(e.look), rearAxle, mats);
  auto* armRb = arm->GetComponent<RigidBody>();
  GameObject* rear = PhysicsWheel(root, armRb, "RearPhysicsWheel", rearAxle, r,
                                  t.mass * t.wheelMassShares.y, t.rFriction, false);
  // The body's box reaches over the rear wheel, which hangs on the arm and not on the body:
  // a joint that holds no axis keeps the two from touching, as the arm's own joints do.
  auto* apart = root->AddComponent<ConfigurableJoint>();
  apart->connectedBody = rear->GetComponent<RigidBody>();
  // The fork's spring is preloaded with half the body's weight (its share with the centre of
  // mass between the axles), so a ridden bike sits at its modelled height instead of riding
  // nose down on the travel. The target is the fork's offset along its up axis: below zero
  // the spring pushes the wheel out.
  if (t.suspension.enable && t.suspension.frontSpring > 0.0f) {
    const float share = 0.5f * rb->mass() * std::fabs(Physics::gravity.y);
    front->GetComponent<ConfigurableJoint>()->targetPosition =
        Vec3(0.0f, -share / t.suspension.frontSpring, 0.0f);
  }
  // The shock likewise carries the other half about the pivot, so the swing arm rides level
  // with the model; below zero the spring swings the wheel down.
  if (t.suspension.enable && t.suspension.rearSpring > 0.0f) {
    const Vec3 lever = rearAxle - SwingArmPivot(e.look);
    const float torque = 0.5f * rb->mass() * std::fabs(Physics::gravity.y) * std::fabs(lever.z);
    arm->GetComponent<ConfigurableJoint>()->targetRotation =
        AngleAxis(-torque / t.suspension.rearSpring * kRad2Deg, kRight);
  }
  BuildWheelVisual(rear, "RearVisualWheel", r, e.look.style == "trail", mats);

  // The burnout swings the bike about its rear tyre's contact, where the wheel is held and
  // the smoke comes off.
  GameObject* burnout =
      ModelPiece(root, "BurnoutPivot", nullptr, nullptr, Vec3(0.0f, -r, -L * 0.5f), kIdentity);
  AddSource(burnout, clips.skid, true, 0.8f);
  GameObject* smoke =
      ModelPiece(burnout, "SkidSmoke", nullptr, nullptr, Vec3(0.0f, 0.05f, -0.1f), kIdentity);
  smoke->AddComponent<ParticleSystem>(ParticleSettings::SkidSmoke());

  // The tail scrape: behind and below the rear wheel, touching only on a steep wheelie.
  GameObject* tail = ModelPiece(root, "TailScrape", nullptr, nullptr,
                                Vec3(0.0f, 0.02f, -L * 0.5f - r - 0.12f), kIdentity);
  auto* trigger = tail->AddComponent<BoxCollider>();
  trigger->SetSize(Vec3(0.24f, 0.12f, 0.2f));
  trigger->SetTrigger(true);
  AddSource(tail, clips.scrape, true, 0.9f);
  ModelPiece(tail, "Sparks", nullptr, nullptr, Vec3(0.0f), kIdentity)
      ->AddComponent<ParticleSystem>(ParticleSettings::Sparks());
  tail->AddComponent<Ralar>();

  // Engine sound: the loops, the starter, the rider's wind and the knock of a hard hit.
  auto* sound = root->AddComponent<MotoSound>();
  sound->engineAS = AddSource(root, clips.bikeEngine, true, 0.0f);
  sound->overrunAS = AddSource(root, clips.bikeOverrun, true, 0.0f);
  sound->idleAS = AddSource(root, clips.bikeIdle, true, 0.0f);
  sound->revvingAS = AddSource(root, clips.bikeRevving, true, 0.0f);
  sound->startEngineAS = AddSource(root, clips.starter, false, 1.0f);
  sound->windAS = AddSource(root, clips.wind, true, 0.0f);
  sound->windAS->spatialBlend = 0.0f;  // round the rider's head
  sound->impactAS = AddSource(root, clips.impact, false, 1.0f);
  for (GameObject* part : {root, front, rear}) part->AddComponent<MotoSoundHits>()->sound = sound;
  sound->engineRPM = t.engineRPM;
  // The limiter cuts a little under the pitch that revving against the clutch climbs to with
  // this many gears (0.3 a gear + 1.3, at most 3), so every bike held on the clutch stutters
  // on it: 2.9 and 2.5 from six gears up, lower for fewer.
  const float revving = std::min(3.0f, 0.3f * float(t.gears) + 1.3f);
  sound->voiceSettings.revLimitPitch = std::min(2.9f, revving - 0.1f);
  sound->voiceSettings.revDropPitch = sound->voiceSettings.revLimitPitch - 0.4f;

  auto* moto = root->AddComponent<MotoController>();
  front->AddComponent<FrontWheelImpact>()->moto = moto;
  moto->catalogueIndex = index;
  moto->motoSound = sound;
  moto->engineSettings.numOfGears = t.gears;
  moto->engineSettings.topSpeed = t.topSpeed;
  moto->engineSettings.reversingSpeed = t.reversingSpeed;
  moto->engineSettings.accelerationCurve = t.accelerationCurve;
  moto->motoGeometry.handles = handles.object;
  moto->motoGeometry.fVisualWheel = frontVisual;
  moto->motoGeometry.fPhysicsWheel = front;
  moto->motoGeometry.rPhysicsWheel = rear;
  moto->wheelFrictionSettings.fPhysicMaterial = front->GetComponent<SphereCollider>();
  moto->wheelFrictionSettings.rPhysicMaterial = rear->GetComponent<SphereCollider>();
  moto->wheelFrictionSettings.fFriction = t.fFriction;
  moto->wheelFrictionSettings.rFriction = t.rFriction;
  moto->configMR.wheelieAngularMultiplier = t.wheelieAngularMultiplier;
  moto->BurnoutObject = burnout;
  moto->steerAngle = t.steerAngle;
  moto->leanCurve = t.leanCurve;
  moto->centerOfMassOffset = t.centerOfMassOffset;
  moto->RotationAxis = handles.rotationAxis;
  moto->RL = t.stoppie;
  AddRideEffects(root, burnout, mats);

  auto* suspension = root->AddComponent<MotoSuspensionManager>();
  suspension->enable = t.suspension.enable;
  suspension->fSuspension = front;
  suspension->rSuspension = arm;
  suspension->frontSpring = t.suspension.frontSpring;
  suspension->frontDamper = t.suspension.frontDamper;
  suspension->rearSpring = t.suspension.rearSpring;
  suspension->rearDamper = t.suspension.rearDamper;

  AddBikeCustomisation(root, e, index, groups);

  auto* sliders = root->AddComponent<ForkSliders>();
  sliders->handles = handles.object->transform();
  sliders->wheel = frontVisual->transform();
  for (GameObject* leg : handles.forkLegs) {
    sliders->legs.emplace_back(leg->transform());
    sliders->legRest.push_back(leg->transform()->localPosition());
  }
  sliders->axleRest =
      handles.object->transform()->InverseTransformPoint(front->transform()->position());
  sliders->forkUp = -glm::normalize(sliders->axleRest);

  AddRiderPoints(root);
  root->SetLayerRecursively(kIgnoreRaycastLayer);
  return root;
}

GameObject* BikeTemplates(Scene& scene) {
  return TemplateHolder(scene, "BikeTemplates", GameBikeCatalogue(),
                        [&](const BikeEntry& e, int i) { return BuildBike(scene, e, i); });
}

GameObject* SpawnBike(Scene& scene, int index, const SpawnSlot& slot) {
  Transform* templates = BikeTemplates(scene)->transform();
  if (index < 0 || index >= templates->childCount()) return nullptr;
  const GameObject* original = templates->GetChild(index)->gameObject();
  const float lift = original->transform()->localPosition().y;  // axle height
  // On the ground under the slot, so the bike settles on its springs instead of dropping onto
  // them and freezing on its stand wherever the bounce had it.
  Vec3 at = slot.position;
  RaycastHit hit;
  if (BikeRay(at + Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 3.0f, hit)) at.y = hit.point.y;
  GameObject* bike =
      scene.Instantiate(original, at + Vec3(0.0f, lift + 0.02f, 0.0f), Euler(slot.euler));
  if (auto* customs = bike->GetComponent<MotoCustonsRef>()) customs->LoadModifications();
  return bike;
}

void SeatRider(GameObject* bike) {
  auto* moto = bike ? bike->GetComponent<MotoController>() : nullptr;
  if (!moto) return;
  moto->inMoto = true;
  if (MobileController* controls = MobileController::instance)
    controls->bikeInputs = {&moto->inputs, moto};
}

MotoController* BikeOwning(Scene& scene, const BikeInputs* inputs) {
  if (!inputs) return nullptr;
  for (MotoController* m : scene.ComponentsOfType<MotoController>(true))
    if (&m->inputs == inputs) return m;
  return nullptr;
}

}  // namespace rs
