#include "app/session.h"
#include "app/subsystems.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace rs {

namespace {

// What the physics world of the active scene holds: enough for a script to see that bodies
// exist, where the dynamic ones are and whether the wheels touch the ground.
Json PhysicsDump() {
  Json out{{"bodies", Json::array()}, {"colliders", 0}, {"wheelsGrounded", 0}, {"wheels", 0}};
  Scene* scene = Scene::Active();
  if (!scene || !scene->FindService<PhysicsWorld>()) return out;
  for (RigidBody* rb : scene->FindObjectsOfType<RigidBody>()) {
    const Vec3 p = rb->position();
    const Vec3 v = rb->velocity();
    out["bodies"].push_back({{"name", rb->gameObject()->name()},
                             {"kinematic", rb->isKinematic()},
                             {"position", ToJson(p.x, p.y, p.z)},
                             {"velocity", ToJson(v.x, v.y, v.z)}});
  }
  out["colliders"] = scene->FindObjectsOfType<Collider>().size();
  int wheels = 0, grounded = 0;
  for (WheelCollider* w : scene->FindObjectsOfType<WheelCollider>()) {
    ++wheels;
    grounded += w->isGrounded() ? 1 : 0;
  }
  out["wheels"] = wheels;
  out["wheelsGrounded"] = grounded;
  return out;
}

}  // namespace

// Start-up work of the physics subsystem. The world steps itself as a scene service (its
// PhysicsStep runs in the frame loop's fixed steps), so only the dump field is installed.
void InstallPhysics(Session& session) {
  (void)session;
  StateDump::Get().Add("physics", PhysicsDump);
}

}  // namespace rs
