#pragma once
// A small headless world for the physics tests: a scene made active, steps of 0.02 s, and
// builders for the usual pieces.

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine_state.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace rs::test {

inline constexpr float kStep = 0.02f;

struct PhysicsFixture {
  Scene scene{"physics test"};

  PhysicsFixture() {
    EngineState::ResetAll();  // gravity, the layer matrix and the clocks as a game starts
    Scene::SetActive(&scene);
  }
  ~PhysicsFixture() {
    if (Scene::Active() == &scene) Scene::SetActive(nullptr);
  }

  PhysicsWorld& world() { return scene.GetService<PhysicsWorld>(); }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Time::inFixedTimeStep = true;
      world().PhysicsStep(kStep);
      Time::inFixedTimeStep = false;
    }
  }
  void Simulate(float seconds) { Step(int(std::lround(seconds / kStep))); }

  // A box; a rigid body of this mass when mass > 0, static otherwise.
  GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, float mass = 0.0f,
                  GameObject* parent = nullptr) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    if (mass > 0.0f) go->AddComponent<RigidBody>()->SetMass(mass);
    return go;
  }
  GameObject* Sphere(const std::string& name, Vec3 pos, float radius, float mass = 0.0f) {
    GameObject* go = scene.CreateGameObject(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    if (mass > 0.0f) go->AddComponent<RigidBody>()->SetMass(mass);
    return go;
  }
  // A wide static floor whose top is at y = 0.
  GameObject* Ground(const std::string& name = "ground") {
    return Box(name, Vec3(0.0f, -0.5f, 0.0f), Vec3(400.0f, 1.0f, 400.0f));
  }
};

// Writes down what a collider's object hears, in order.
struct EventRecorder : Component {
  std::vector<std::string> log;
  std::vector<Collision> collisions;
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c);
    log.push_back("collision " + c.gameObject->name());
  }
  void OnTriggerEnter(Collider& c) override { log.push_back("enter " + c.gameObject()->name()); }
  void OnTriggerStay(Collider& c) override { log.push_back("stay " + c.gameObject()->name()); }
  void OnTriggerExit(Collider& c) override { log.push_back("exit " + c.gameObject()->name()); }
};

}  // namespace rs::test
