#pragma once
// Tyre marks on the road: a strip of quads laid behind a sliding tyre, fading out over some
// seconds of game time. The quads live in a ring: when it is full the oldest is taken over,
// so a long slide never grows the list, and all of a scene's marks draw in one call.
//
// Whoever slides the tyre lays the mark (AddPoint each frame, Break when the tyre stops
// sliding or leaves the ground); this component only ages and recycles what was laid.

#include <vector>

#include "core/math.h"
#include "platform/scene.h"

namespace rs {

struct SkidQuad {
  Vec3 corners[4];   // world: start left, start right, end right, end left
  float along0 = 0;  // m of mark from its start at each end (for the rubber's grain)
  float along1 = 0;
  float strength = 0;  // [0, 1] how dark it was laid
  float age = 0;       // s
};

class SkidMarks : public Component {
 public:
  int capacity = 192;        // quads in the ring
  float width = 0.11f;       // m, the tyre's print
  float lifetime = 14.0f;    // s of game time from laid to gone
  float minSegment = 0.15f;  // m between laid points: shorter moves wait
  float maxSegment = 2.0f;   // m: a longer jump (a reset, a teleport) starts a new mark
  // m above the point laid: over the road's drawn surface (asphalt and its paint are drawn a
  // little over the ground the wheels roll on), so the mark neither hides nor flickers.
  float lift = 0.045f;
  Vec4 color{0.06f, 0.06f, 0.06f, 0.75f};

  // Lays the mark on to `point` (on the road, whose up is `normal`) at `strength` [0, 1].
  // The first point after a break only starts the strip.
  void AddPoint(Vec3 point, Vec3 normal, float strength);
  // The tyre lifted or stopped sliding: the next point starts a new strip.
  void Break() { hasLast_ = false; }
  // Forgets every mark.
  void Clear();

  // Every quad of the ring; those aged past the lifetime (or never laid) are not drawn.
  const std::vector<SkidQuad>& quads() const { return quads_; }
  bool IsLive(const SkidQuad& q) const { return q.strength > 0.0f && q.age < lifetime; }
  int liveCount() const;
  // How opaque a quad draws now: its strength, fading to nothing over the lifetime.
  float Opacity(const SkidQuad& q) const;
  // Ages the marks by dt seconds (Update does this with the frame's scaled time).
  void Simulate(float dt);

  // Takes room for the whole ring, so laying marks never grows it.
  void Start() override;
  void Update() override;
  void OnDisable() override { Clear(); }

 private:
  std::vector<SkidQuad> quads_;
  size_t next_ = 0;  // the slot the next quad takes
  bool hasLast_ = false;
  Vec3 last_{0.0f}, lastLeft_{0.0f}, lastRight_{0.0f};
  float lastAlong_ = 0.0f;
};

}  // namespace rs
