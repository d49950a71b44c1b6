/*
 * Check looks at the whole scene once per call. It walks the objects for broken poses and
 * distances covered, then hands a set of conditions to Stuck, each with its own start time kept in
 * the object. Stuck passes a condition that has lasted long enough to Fault, which keeps the first
 * of each kind. Those waits run on real time; game time serves the messages and the heap samples,
 * so neither clock may run backwards between calls.
 */
#include "soak/watch.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "customisation/customizations.h"
#include "platform/ads.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace rs {

namespace {

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

double SoakWatch::HeapMB() {
  // In use in the arenas, plus the large blocks malloc maps on their own. Under a sanitizer
  // malloc is not glibc's and says nothing: the resident set stands in.
  const struct mallinfo2 m = mallinfo2();
  const double used = double(m.uordblks + m.hblkhd);
  return used > 0.0 ? used / (1024.0 * 1024.0) : ResidentMB();
}

// The second number in statm is the resident set in pages: 25600 pages of 4096 bytes give 100 MB.
// An unreadable file gives 0.
double SoakWatch::ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void SoakWatch::Fault(const std::string& kind, const std::string& what) {
  if (std::find(kinds_.begin(), kinds_.end(), kind) != kinds_.end()) return;
  kinds_.push_back(kind);
  faults_.push_back(kind + ": " + what);
}

// `since` is when the condition was first seen, or -1 while it does not hold, so `t` must not be
// negative. One check without it restarts the wait: with `after` 30, true from 100 faults at 130,
// but false at 120 and true again at 121 moves that to 151.
void SoakWatch::Stuck(const std::string& kind, bool now, double t, double& since,
                      const std::string& what, double after) {
  if (!now) {
    since = -1.0;
    return;
  }
  if (since < 0.0) since = t;
  if (t - since >= after) Fault(kind, what);
}

void SoakWatch::Check(Scene& scene, double now, double gameTime, bool sampleHeap) {
  ++checks_;
  const GameObject* fallen = nullptr;
  for (GameObject* o : scene.objects()) {
    const Transform& t = *o->transform();
    // Tested first so that a NaN never reaches the distance sums, which would stay NaN from then
    // on.
    if (!Finite(t.position()) || !Finite(t.rotation())) {
      Fault("a pose that is not a number",
            "'" + o->name() + "' at " + std::to_string(gameTime) + " s of game time");
    } else if (o->name().rfind("Moto_", 0) == 0 && !o->transform()->parent()) {
      const Vec3 p = t.position();
      // The first sighting only stores the position. Later ones add the straight line since the
      // last check: x of 0, 3, then 1 gives 5 m.
      auto [at, fresh] = bikeAt_.try_emplace(o, p);
      if (!fresh) travelled_ += double(glm::length(p - at->second));
      at->second = p;
    } else if (o->name() == "Player") {
      const Vec3 p = t.position();
      auto [at, fresh] = bikeAt_.try_emplace(o, p);
      if (!fresh) walked_ += double(glm::length(p - at->second));
      at->second = p;
      if (p.y < -50.0f) fallen = o;
    }
  }
  bool anyControl = false;
  for (Selectable* s : scene.FindObjectsOfType<Selectable>())
    anyControl = anyControl || (s->IsInteractable() && s->gameObject()->activeInHierarchy());
  Stuck("no control to touch", !anyControl, now, noControlsSince_,
        "nothing on screen answers a finger in scene '" + scene.name() + "'");
  const LocalAdNetwork& ads = LocalAdNetwork::Get();
  Stuck("an ad that cannot be closed", ads.adOnScreen() && !ads.closable(), now, adStuckSince_,
        "a full-screen ad stayed without its close button");
  Stuck("fallen out of the town", fallen != nullptr, now, fallenSince_,
        "the rider is below the town and does not come back");
  const ThirdPersonController* rider = ThirdPersonController::instance;
  // Unlike the wait for a close button, this one runs on once the ad can be closed.
  Stuck("an ad that never ends", ads.adOnScreen(), now, adUpSince_,
        "a full-screen ad stayed up although its close button was tapped", kAdAtMost);
  // The throttle held on a ridden bike with its engine running that stays kinematic: left
  // frozen (on the workshop's stand, say) with no way to ride off.
  const MotoController* ridden = rider && rider->inMoto ? rider->motoIn.get() : nullptr;
  const Customizations* workshop = Customizations::instance;
  // A paused game and the workshop's open menu are excluded, as a bike may rightly stand still
  // there.
  const bool frozen = Time::timeScale > 0.0f && ridden && ridden->statusEngine &&
                      ridden->inputs.forwardHeld && ridden->rb && ridden->rb->isKinematic() &&
                      !(workshop && workshop->inMenu);
  // The text is built on every check, before Stuck decides, so `ridden` is read only when `frozen`
  // has shown it is not null.
  Stuck("a frozen bike", frozen, now, frozenSince_,
        frozen ? "'" + ridden->gameObject()->name() + "' stays frozen with the throttle held at " +
                     std::to_string(gameTime) + " s of game time (speed " +
                     std::to_string(ridden->speed) + ")"
               : std::string(),
        kFrozenAfter);
  // Down after a fall with no way up: the get-up button never shows.
  Stuck("down with no way up", rider && rider->ragdolled && !scene.FindObject("buttonRagdoll"), now,
        downSince_, "the rider lies after a fall and the get-up button does not show");

  if (sampleHeap && gameTime >= warmUp) {
    const double heap = HeapMB();
    if (sampleStart_ < 0.0) {
      sampleStart_ = gameTime;
      heapStart_ = heap;
    }
    sampleEnd_ = gameTime;
    heapEnd_ = heap;
  }
}

double SoakWatch::HeapGrowthPerHour() const {
  // A single sample has equal start and end, which would divide by zero. Growing from 200 MB at
  // 120 s to 206 MB at 1920 s gives 12 MB per hour.
  if (sampleStart_ < 0.0 || sampleEnd_ <= sampleStart_) return 0.0;
  return (heapEnd_ - heapStart_) / (sampleEnd_ - sampleStart_) * 3600.0;
}

}  // namespace rs
