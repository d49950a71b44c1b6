#pragma once
// The view of the bike on the workshop's stand: while the workshop is open, the play camera
// looks at the bike's side from a little above, with the bike left of the screen's centre so
// the panel on the right does not hide it. The player can still turn the view with a drag.
// Leaving gives the camera back what it followed, its zoom and its drag.
//
// Update is the frame step; the camera places itself afterwards, in LateUpdate.

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

class BikeCamera;
class Customizations;

class WorkshopCamera : public Component {
 public:
  WorkshopCamera() = default;
  WorkshopCamera(const WorkshopCamera&) = delete;  // part of the one workshop, never cloned

  Ref<Customizations> shop;
  Ref<GameObject> pivot;      // what the camera looks at while the workshop is open
  float distance = 3.0f;      // m from the pivot (the nearest a pinch zooms to)
  float pitch = 14.0f;        // degrees above the level
  float sideShift = 1.2f;     // m the pivot stands right of the bike, as the camera sees it
  float pivotHeight = 0.55f;  // m above the bike's root (its axles)
  // Degrees the view turns from straight at the bike's right side towards its tail. 180 looks
  // at its left side, out through the workshop's open front to the street: the far back wall
  // behind a view of the right side lies past the lower shadow distances, where the roof's
  // shade stops short in a hard-edged circle.
  float turn = 180.0f;

  void Update() override;

 private:
  void Begin(BikeCamera& camera, GameObject& bike);
  void End(BikeCamera& camera);
  bool framing_ = false;
  Ref<Transform> savedTarget_;
  float savedDistance_ = 0.0f;
  int savedMode_ = 1;
  Vec2 savedTouch_{0.0f};
};

}  // namespace rs
