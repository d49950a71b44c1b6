// The town's props: the sound system by a parked van on the plaza, the football on the park's
// square, the skate yard's gate and the loose cones and crates by the yard's ramps.

#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/audio/synth/game_clips.h"
#include "platform/physics.h"
#include "platform/rendering/components.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh.h"
#include "platform/rendering/rigid_skin.h"
#include "platform/scene.h"
#include "props/bass_grave.h"
#include "props/bola.h"
#include "props/gate.h"
#include "props/reset_position.h"
#include "world/game_scene.h"
#include "world/prefabs/character/rider_body.h"
#include "world/town/town.h"

namespace rs {

namespace {

MaterialRef Paint(const std::string& name, int r, int g, int b, float gloss = 0.3f) {
  auto m = std::make_shared<Material>(name, Vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f));
  m->SetFloat("_Glossiness", gloss);
  return m;
}

Mat4 At(Vec3 p) {
  return glm::translate(Mat4(1.0f), p);
}

// A cylinder lying along local +z (the cylinder mesh stands along +y).
Mat4 AlongZ(Vec3 p) {
  return glm::rotate(At(p), glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f));
}

GameObject* Piece(Scene& scene, GameObject* parent, const std::string& name, Mesh mesh,
                  MaterialRef material) {
  GameObject* o = scene.CreateGameObject(name, parent);
  mesh.MarkChanged();
  o->AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), std::move(material));
  return o;
}

void SolidBox(GameObject* o, Vec3 center, Vec3 size) {
  BoxCollider* box = o->AddComponent<BoxCollider>();
  box->SetCenter(center);
  box->SetSize(size);
}

// A parked delivery van, its cab towards +z, the loudspeaker standing by its side.
void AddVan(Scene& scene, GameObject* root, Vec3 foot) {
  GameObject* van = scene.CreateGameObject("Van", root);
  van->transform()->SetPosition(foot);
  van->AddComponent<RigidSkin>();
  Mesh body;
  body.Append(Mesh::Box(Vec3(1.9f, 1.9f, 3.4f)), At(Vec3(0.0f, 1.35f, -0.6f)));  // cargo box
  body.Append(Mesh::Box(Vec3(1.9f, 1.3f, 1.3f)), At(Vec3(0.0f, 1.05f, 1.75f)));  // cab
  Piece(scene, van, "VanBody", std::move(body), Paint("VanPaint", 236, 190, 40));
  Mesh glass = Mesh::Box(Vec3(1.7f, 0.5f, 0.05f));
  glass.Append(Mesh::Box(Vec3(0.05f, 0.45f, 0.8f)), At(Vec3(0.93f, 0.0f, -0.3f)));
  glass.Append(Mesh::Box(Vec3(0.05f, 0.45f, 0.8f)), At(Vec3(-0.93f, 0.0f, -0.3f)));
  GameObject* windows =
      Piece(scene, van, "VanGlass", std::move(glass), Paint("VanGlass", 40, 52, 64, 0.9f));
  windows->transform()->SetLocalPosition(Vec3(0.0f, 1.4f, 2.41f));
  Mesh wheels;
  for (float x : {-0.9f, 0.9f})
    for (float z : {-1.5f, 1.5f})
      wheels.Append(Mesh::Cylinder(0.36f, 0.26f, 16),
                    glm::rotate(At(Vec3(x, 0.36f, z)), glm::radians(90.0f), Vec3(0, 0, 1)));
  Piece(scene, van, "VanWheels", std::move(wheels), Paint("Tyre", 30, 30, 32, 0.1f));
  SolidBox(van, Vec3(0.0f, 1.15f, 0.0f), Vec3(1.9f, 2.3f, 4.7f));
}

// The loudspeaker cabinet standing on the ground, facing +z, with its cone on the front: the
// cone is what the bass shakes.
void AddLoudspeaker(Scene& scene, GameObject* root, Vec3 foot, AudioSource* music) {
  GameObject* cabinet = Piece(scene, root, "Loudspeaker", Mesh::Box(Vec3(0.9f, 1.4f, 0.7f)),
                              Paint("SpeakerCabinet", 28, 28, 30, 0.2f));
  cabinet->transform()->SetPosition(foot + Vec3(0.0f, 0.7f, 0.0f));
  cabinet->AddComponent<RigidSkin>();
  SolidBox(cabinet, Vec3(0.0f), Vec3(0.9f, 1.4f, 0.7f));
  Mesh ring = Mesh::Torus(0.34f, 0.035f, 32, 8);
  Mesh rim;
  rim.Append(ring, AlongZ(Vec3(0.0f, -0.15f, 0.36f)));
  rim.Append(Mesh::Torus(0.12f, 0.025f, 24, 8), AlongZ(Vec3(0.0f, 0.47f, 0.36f)));
  Piece(scene, cabinet, "SpeakerRims", std::move(rim), Paint("SpeakerRim", 150, 150, 156, 0.8f));
  Mesh coneMesh;
  coneMesh.Append(Mesh::Cylinder(0.31f, 0.04f, 32), AlongZ(Vec3(0.0f)));
  coneMesh.Append(Mesh::Cylinder(0.1f, 0.08f, 24), AlongZ(Vec3(0.0f, 0.0f, 0.03f)));
  GameObject* cone =
      Piece(scene, cabinet, "SpeakerCone", std::move(coneMesh), Paint("Cone", 200, 60, 40, 0.5f));
  cone->transform()->SetLocalPosition(Vec3(0.0f, -0.15f, 0.36f));
  Mesh tweeter;
  tweeter.Append(Mesh::Cylinder(0.1f, 0.03f, 24), AlongZ(Vec3(0.0f)));
  GameObject* small =
      Piece(scene, cabinet, "SpeakerTweeter", std::move(tweeter), Paint("Tweeter", 90, 90, 96));
  small->transform()->SetLocalPosition(Vec3(0.0f, 0.47f, 0.36f));

  BassGrave* grave = cabinet->AddComponent<BassGrave>();
  grave->audioSource = music;
  grave->targetBone = cone->transform();
  // Mostly in and out along the cone's axis, a little to the sides.
  grave->movementRange = Vec3(0.05f, 0.05f, 1.0f);
}

// The music loop, heard around the plaza, from the speaker's place.
AudioSource* AddMusic(Scene& scene, GameObject* root, Vec3 at) {
  GameObject* o = scene.CreateGameObject("Music", root);
  o->transform()->SetPosition(at + Vec3(0.0f, 1.0f, 0.0f));
  AudioSource* s = o->AddComponent<AudioSource>();
  s->SetClip(GameClips::Get().music);
  s->loop = true;
  s->playOnAwake = true;
  s->spatialBlend = 1.0f;
  s->minDistance = 10.0f;
  s->maxDistance = 120.0f;
  s->SetVolume(0.8f);
  return s;
}

// The football: kicked away by the rider on foot or by a bike, put back once it has rolled
// far off the square.
void AddBall(Scene& scene, GameObject* root, Vec3 center) {
  Mesh m = Mesh::Sphere(0.11f, 16, 12);
  GameObject* ball = Piece(scene, root, "Bola", std::move(m), Paint("BallWhite", 240, 240, 236));
  ball->transform()->SetPosition(center + Vec3(0.0f, 0.01f, 0.0f));  // settles onto the grass
  SphereCollider* sphere = ball->AddComponent<SphereCollider>();
  sphere->SetRadius(0.11f);
  sphere->material.bounciness = 0.6f;
  RigidBody* rb = ball->AddComponent<RigidBody>();
  rb->SetMass(1.0f);
  rb->SetDrag(0.2f);
  rb->SetAngularDrag(0.8f);
  Bola* bola = ball->AddComponent<Bola>();
  bola->layerPlayer = LayerBit(kRiderLayer) | LayerBit(kWalkerLayer) |
                      LayerBit(kIgnoreRaycastLayer) | LayerBit(kCarLayer);
  ball->AddComponent<ResetPosition>()->distanceToReset = 30.0f;
}

// Cones and crates by the skate yard's ramps; each is put back once knocked 5 m away.
void AddLooseObjects(Scene& scene, GameObject* root, const std::vector<Vec3>& places) {
  MaterialRef orange = Paint("ConeOrange", 240, 110, 30);
  MaterialRef wood = Paint("CrateWood", 168, 122, 70, 0.1f);
  for (size_t i = 0; i < places.size(); ++i) {
    const bool cone = i % 2 == 0;
    Mesh m;
    GameObject* o;
    if (cone) {
      m.Append(Mesh::Box(Vec3(0.4f, 0.04f, 0.4f)), At(Vec3(0.0f, 0.02f, 0.0f)));
      for (int k = 0; k < 5; ++k)
        m.Append(Mesh::Cylinder(0.15f - 0.025f * k, 0.12f, 16),
                 At(Vec3(0.0f, 0.1f + 0.12f * k, 0.0f)));
      o = Piece(scene, root, "Cone" + std::to_string(i), std::move(m), orange);
      SolidBox(o, Vec3(0.0f, 0.35f, 0.0f), Vec3(0.3f, 0.7f, 0.3f));
      o->AddComponent<RigidBody>()->SetMass(2.0f);
    } else {
      m.Append(Mesh::Box(Vec3(0.6f)), At(Vec3(0.0f, 0.3f, 0.0f)));
      o = Piece(scene, root, "Crate" + std::to_string(i), std::move(m), wood);
      SolidBox(o, Vec3(0.0f, 0.3f, 0.0f), Vec3(0.6f));
      o->AddComponent<RigidBody>()->SetMass(8.0f);
    }
    o->transform()->SetPosition(places[i] + Vec3(0.0f, 0.01f, 0.0f));
    o->AddComponent<ResetPosition>();
  }
}

}  // namespace

void AddProps(Scene& scene) {
  const TownLayout& town = Town();
  GameObject* root = scene.CreateGameObject("Props");
  AddVan(scene, root, town.loudspeaker + Vec3(-2.2f, 0.0f, -1.0f));
  AudioSource* music = AddMusic(scene, root, town.loudspeaker);
  AddLoudspeaker(scene, root, town.loudspeaker, music);
  AddBall(scene, root, town.ball);
  AddLooseObjects(scene, root, town.looseObjects);
  // The gate the town put on the skate yard's rails.
  if (GameObject* gate = scene.FindObject("Gate")) {
    gate->AddComponent<Gate>()->openLocalZ = town::kGateOpenLocalZ;
  }
}

}  // namespace rs
