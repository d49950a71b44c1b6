#include "world/town/stray_reset.h"

#include <string>

#include "core/log.h"
#include "platform/physics.h"
#include "world/town/town.h"

namespace rs {

namespace {

// The object tree a body or mover belongs to: its topmost object. A limb of a ragdoll or a
// wheel moves with its owner, so only the top is put back.
GameObject& TopOf(Component& c) {
  Transform* t = c.transform();
  while (t->parent()) t = t->parent();
  return *t->gameObject();
}

void StopBodies(GameObject& root) {
  for (RigidBody* rb : root.GetComponentsInChildren<RigidBody>(true)) {
    if (rb->isKinematic()) continue;
    rb->SetVelocity(Vec3(0.0f));
    rb->SetAngularVelocity(Vec3(0.0f));
  }
}

}  // namespace

bool StrayReset::Strayed(Vec3 p) const {
  if (!town) return false;
  if (p.x < town->worldMin.x || p.x > town->worldMax.x || p.z < town->worldMin.y ||
      p.z > town->worldMax.y)
    return true;
  return p.y < town->GroundHeight(p.x, p.z) - belowGround;
}

void StrayReset::PutBack(GameObject& root) const {
  const RoadGraph& roads = *town->graph;
  Transform* t = root.transform();
  const RoadGraph::Place place = roads.NearestPlace(t->position());
  if (place.edge < 0) return;
  const RoadGraph::Edge& e = roads.edge(place.edge);
  Vec3 along = roads.node(e.b) - roads.node(e.a);
  along.y = 0.0f;
  // Facing along the road, the way round closer to where it was heading.
  Vec3 heading = t->forward();
  heading.y = 0.0f;
  if (glm::dot(along, heading) < 0.0f) along = -along;
  const Quat upright =
      glm::length(along) > 1e-4f ? LookRotation(glm::normalize(along)) : Quat(1, 0, 0, 0);
  t->SetPositionAndRotation(place.point + Vec3(0.0f, lift, 0.0f), upright);
  StopBodies(root);
  Log::Info("town: " + root.name() + " left the town and is back on the road");
}

void StrayReset::Update() {
  if (!town || !town->graph) return;
  Scene* scene = gameObject()->scene();
  for (RigidBody* rb : scene->ComponentsOfType<RigidBody>()) {
    if (rb->isKinematic()) continue;
    // The transform, not the last simulated pose: one put back moves the whole tree at once.
    if (Strayed(rb->transform()->position())) PutBack(TopOf(*rb));
  }
  for (CharacterMover* mover : scene->ComponentsOfType<CharacterMover>()) {
    if (Strayed(mover->transform()->position())) PutBack(TopOf(*mover));
  }
}

}  // namespace rs
