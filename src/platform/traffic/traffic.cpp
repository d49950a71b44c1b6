#include "platform/traffic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/log.h"
#include "core/random.h"
#include "platform/dump.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/store.h"
#include "platform/time.h"

namespace rs {

namespace {

constexpr float kMoving = 0.5f;         // m/s: slower than this a car stands
constexpr float kBlockedLimit = 3.0f;   // s standing while wanting to go before backing off
constexpr float kReverseTime = 1.5f;    // s backing off
constexpr int kTriesBeforeRespawn = 3;  // back-offs in a row before starting afresh
constexpr float kDeadlockLimit = 8.0f;  // s waiting on other traffic before starting afresh
constexpr float kStuckReport = 3.0f;    // s standing that counts a car as stuck
constexpr float kOffPath = 6.0f;        // m from its round that sends a car to find its lane
// Room kept in every car's round (the rounds within roundRadius of the town come to 1,600
// points and 110 lanes at most).
constexpr int kRoundPoints = 3072, kRoundLanes = 256;
constexpr float kHardBraking = 6.0f;      // m/s^2: a stop that needs more than this is not tried
constexpr float kSpawnClear = 14.0f;      // m kept clear round a car put down
constexpr float kFarFromCamera = 650.0f;  // m beyond which a car is brought back nearer
// s a car that must start afresh stands in sight before it goes anyway: better gone from
// view than standing there for good (where it reappears is always out of sight).
constexpr float kLongStandInSight = 7.0f;

Vec2 Flat(Vec3 p) {
  return Vec2(p.x, p.z);
}

Vec2 FlatDirection(Vec3 v) {
  const Vec2 f(v.x, v.z);
  const float l = glm::length(f);
  return l > 1e-4f ? f / l : Vec2(0.0f, 1.0f);
}

}  // namespace

// ---- the car ----

bool TrafficCar::stuck() const {
  return blocked_ >= kStuckReport || (waitingFor_ == 0 && still_ >= kDeadlockLimit) ||
         mode_ == Mode::Respawn;
}

void TrafficCar::OnDestroy() {
  if (TrafficController* c = controller_.get()) c->Release(*this);
}

// ---- the controller ----

void TrafficController::SetCount(int cars) {
  wanted_ = std::clamp(cars, 0, kMaxCars);
  KeyValueStore::Get().SetInt(kCountKey, wanted_);
}

int TrafficController::count() const {
  int n = 0;
  for (const Ref<TrafficCar>& c : cars_) n += c ? 1 : 0;
  return n;
}

int TrafficController::stuckCount() const {
  int n = 0;
  for (const Ref<TrafficCar>& c : cars_) n += c && c->stuck() ? 1 : 0;
  return n;
}

void TrafficController::Start() {
  wanted_ = std::clamp(KeyValueStore::Get().GetInt(kCountKey, kDefaultCars), 0, kMaxCars);
  random_ = TrafficRandom(uint64_t(Random::Range(1, std::numeric_limits<int>::max())));
  cars_.reserve(kMaxCars);
  bodies_.reserve(kMaxCars + 64);
  loop_.reserve(512);
  if (!network || network->laneCount() == 0) {
    Log::Warning("The traffic has no roads to drive on: it stays empty.");
    return;
  }
  crossings_.Reset(
      network->graph().nodeCount(),
      [](const void* net, int inA, int outA, int inB, int outB) {
        return static_cast<const LaneNetwork*>(net)->Compatible(inA, outA, inB, outB);
      },
      network.get());
  if (!spawnCar) {
    Log::Warning("The traffic has no way to make its cars: it stays empty.");
    return;
  }
  started_ = true;
  Gather();
  for (int i = 0; i < wanted_; ++i) Spawn(false);
}

void TrafficController::OnDestroy() {
  // The cars stand on their brakes until they go too.
  for (Ref<TrafficCar>& r : cars_)
    if (TrafficCar* c = r.get()) {
      Release(*c);
      c->drive = TrafficDrive{0.0f, 0.0f, 1.0f};
    }
  cars_.clear();
}

void TrafficController::Release(TrafficCar& car) {
  if (car.crossing_ >= 0) crossings_.Leave(car.crossing_, car.id_);
  car.crossing_ = -1;
}

bool TrafficController::InSight(Vec2 p) const {
  if (!cameraKnown_) return false;
  const Vec2 to = p - Flat(cameraPosition_);
  const float d = glm::length(to);
  if (d < 30.0f) return true;
  if (d > 260.0f) return false;
  return glm::dot(to / d, FlatDirection(cameraForward_)) > std::cos(70.0f * kDeg2Rad);
}

bool TrafficController::Clear(Vec2 p, float radius, int self) const {
  for (const TrafficBody& b : bodies_)
    if (b.car != self && DistanceTo(b, p) < radius) return false;
  return true;
}

void TrafficController::Gather() {
  bodies_.clear();
  if (Camera* cam = Camera::main()) {
    cameraPosition_ = cam->transform()->position();
    cameraForward_ = cam->transform()->forward();
    cameraKnown_ = true;
  } else {
    cameraKnown_ = false;
  }
  for (size_t i = 0; i < cars_.size(); ++i) {
    TrafficBody b;
    b.car = int(i);
    b.halfLength = driverTuning.halfLength;
    b.radius = driverTuning.halfWidth;
    b.position = Vec2(1e9f);  // a car without a body is nowhere
    if (TrafficCar* c = cars_[i].get())
      if (RigidBody* rb = c->body_.get()) {
        // The transform, not the body: it is where a car just made or put down stands.
        const Transform* t = c->transform();
        const Vec3 f = t->forward();
        b.position = Flat(t->position());
        b.forward = FlatDirection(f);
        b.speed = glm::dot(rb->velocity(), f);
      }
    bodies_.push_back(b);
  }
  if (Scene* scene = gameObject()->scene())
    for (TrafficAvoid* a : scene->ComponentsOfType<TrafficAvoid>()) {
      if (!a->enabled()) continue;
      TrafficBody b;
      const Transform* t = a->transform();
      b.position = Flat(t->position());
      b.forward = FlatDirection(t->forward());
      b.halfLength = a->halfLength;
      b.radius = a->radius;
      if (bodies_.size() < bodies_.capacity()) bodies_.push_back(b);
    }
}

bool TrafficController::ChooseRound(Vec2 around, TrafficPath& path) {
  int start = -1;
  for (int tries = 0; tries < 32 && start < 0; ++tries) {
    const int pick = random_.Below(network->laneCount());
    if (glm::distance(network->lane(pick).a, around) < roundRadius) start = pick;
  }
  if (start < 0 || !network->BuildLoop(start, waypoints, roundRadius, random_, search_, loop_))
    return false;
  path.Build(*network, loop_, pathTuning);
  return !path.empty();
}

bool TrafficController::ChooseSpot(const TrafficPath& path, bool outOfSight, int self, Spot& spot) {
  const std::vector<PathPoint>& pts = path.points();
  for (int tries = 0; tries < 32 && !pts.empty(); ++tries) {
    const int k = random_.Below(int(pts.size()));
    const Vec2 p = pts[k].p;
    if (pts[k].limit < pathTuning.cruise) continue;  // not in a bend nor a crossing
    if (!Clear(p, kSpawnClear, self)) continue;
    if (outOfSight && InSight(p)) continue;
    const Vec2 q = pts[path.Next(k)].p;
    spot.index = k;
    spot.forward = FlatDirection(Vec3(q.x - p.x, 0.0f, q.y - p.y));
    const int node = network->graph().NearestNode(Vec3(p.x, 0.0f, p.y));
    spot.position = Vec3(p.x, (node >= 0 ? network->graph().node(node).y : 0.0f) + spawnLift, p.y);
    spot.rotation = LookRotation(Vec3(spot.forward.x, 0.0f, spot.forward.y));
    return true;
  }
  return false;
}

void TrafficController::Spawn(bool outOfSight) {
  Scene* scene = gameObject()->scene();
  if (!scene) return;
  // Choose where first, then make the car there.
  TrafficPath path;
  path.Reserve(kRoundPoints, kRoundLanes);
  Spot spot;
  const int self = int(cars_.size());
  if (!ChooseRound(cameraKnown_ ? Flat(cameraPosition_) : Vec2(0.0f), path) ||
      !ChooseSpot(path, outOfSight, self, spot))
    return;
  const int index = random_.Below(std::max(1, catalogueCars));
  GameObject* obj = spawnCar(*scene, index, spot.position, spot.rotation);
  if (!obj) return;
  TrafficCar* car = obj->GetComponent<TrafficCar>();
  if (!car) car = obj->AddComponent<TrafficCar>();
  car->catalogueIndex = index;
  car->id_ = nextId_++;
  car->controller_ = this;
  car->body_ = obj->GetComponent<RigidBody>();
  car->path_ = std::move(path);
  car->index_ = car->lookHint_ = spot.index;
  car->s_ = car->path_.points()[size_t(spot.index)].s;
  cars_.push_back(car);
  Gather();  // the next car keeps clear of this one
}

bool TrafficController::PlaceCar(TrafficCar& car, bool outOfSight, bool newRound) {
  RigidBody* rb = car.body_.get();
  if (!rb) return false;
  const int self = int(std::find_if(cars_.begin(), cars_.end(),
                                    [&](const Ref<TrafficCar>& r) { return r.get() == &car; }) -
                       cars_.begin());
  if ((newRound || car.path_.empty()) &&
      !ChooseRound(cameraKnown_ ? Flat(cameraPosition_) : Flat(rb->position()), car.path_))
    return false;
  Spot spot;
  if (!ChooseSpot(car.path_, outOfSight, self, spot)) return false;
  rb->transform()->SetPositionAndRotation(spot.position, spot.rotation);
  rb->SetVelocity(Vec3(0.0f));
  rb->SetAngularVelocity(Vec3(0.0f));
  Release(car);
  car.index_ = car.lookHint_ = spot.index;
  car.s_ = car.path_.points()[size_t(spot.index)].s;
  car.mode_ = TrafficCar::Mode::Drive;
  car.modeTime_ = car.still_ = car.blocked_ = 0.0f;
  car.tries_ = 0;
  car.waitingFor_ = -1;
  if (size_t(self) < bodies_.size()) {
    bodies_[self].position = Vec2(spot.position.x, spot.position.z);
    bodies_[self].forward = spot.forward;
    bodies_[self].speed = 0.0f;
  }
  return true;
}

void TrafficController::FixedUpdate() {
  if (!started_) return;
  const float dt = Time::deltaTime;
  cars_.erase(
      std::remove_if(cars_.begin(), cars_.end(), [](const Ref<TrafficCar>& r) { return !r; }),
      cars_.end());
  Gather();
  // Keep the number asked for: one new car a step, out of sight; surplus ones go.
  if (int(cars_.size()) < wanted_) {
    Spawn(true);
  } else if (int(cars_.size()) > wanted_) {
    TrafficCar* c = cars_.back().get();
    Release(*c);
    if (Scene* scene = gameObject()->scene()) scene->Destroy(c->gameObject());
    cars_.pop_back();
    bodies_.erase(bodies_.begin() + long(cars_.size()));
  }
  for (size_t i = 0; i < cars_.size(); ++i)
    if (TrafficCar* c = cars_[i].get()) DriveCar(*c, int(i), dt);
}

void TrafficController::DriveCar(TrafficCar& car, int self, float dt) {
  RigidBody* rb = car.body_.get();
  if (!rb || car.path_.empty()) return;
  const DriverTuning& t = driverTuning;
  const TrafficPath& path = car.path_;
  const Transform* tr = car.transform();
  const Vec3 fwd3 = tr->forward();
  const Vec2 pos = Flat(tr->position());
  const Vec2 fwd = FlatDirection(fwd3);
  const float v = glm::dot(rb->velocity(), fwd3);
  const bool moving = std::abs(v) > kMoving;
  car.modeTime_ += dt;

  // Where on its round the car is.
  car.index_ = path.Nearest(pos, car.index_, 3, 12);
  car.s_ = path.Project(pos, car.index_);
  int hint = car.index_;
  const float off = glm::distance(pos, path.At(car.s_, hint));
  if (off > kOffPath && car.mode_ == TrafficCar::Mode::Drive) {
    car.index_ = path.Nearest(pos);
    car.s_ = path.Project(pos, car.index_);
    hint = car.index_;
    if (glm::distance(pos, path.At(car.s_, hint)) > kOffPath) {
      // Far off its round: a new round from the lane it is on.
      const int lane = network->NearestLane(pos, fwd);
      if (network->BuildLoop(lane, waypoints, roundRadius, random_, search_, loop_)) {
        Release(car);
        car.path_.Build(*network, loop_, pathTuning);
        car.index_ = car.path_.Nearest(pos);
        car.s_ = car.path_.Project(pos, car.index_);
      }
    }
    car.lookHint_ = car.index_;
  }

  const bool flipped = tr->up().y < 0.4f;
  const bool far = cameraKnown_ && glm::distance(pos, Flat(cameraPosition_)) > kFarFromCamera;
  if (car.mode_ != TrafficCar::Mode::Respawn && (flipped || (far && !InSight(pos)))) {
    car.mode_ = TrafficCar::Mode::Respawn;
    car.modeTime_ = 0.0f;
  }

  // A car to start afresh does so the moment it is out of sight (or has stood in sight too
  // long); until then it drives on as well as it can, and one that gets going again after a
  // long wait thinks better of it.
  if (car.mode_ == TrafficCar::Mode::Respawn) {
    const bool mayVanish = !InSight(pos) || car.still_ > kLongStandInSight;
    if (mayVanish && PlaceCar(car, true, far)) {
      ++car.recoveries_;
      ++car.respawns_;
      car.drive = TrafficDrive{0.0f, 0.0f, 1.0f};
      return;
    }
    if (flipped) {
      car.drive = TrafficDrive{0.0f, 0.0f, 1.0f};
      car.still_ += dt;
      return;
    }
    if (v > 2.0f && !far) car.mode_ = TrafficCar::Mode::Drive;
  }

  if (path.Ahead(path.points()[size_t(car.lookHint_)].s, car.s_) > 0.5f * path.length())
    car.lookHint_ = car.index_;
  const float steer = SteerAlong(path, pos, fwd, v, car.lookHint_, t);

  if (car.mode_ == TrafficCar::Mode::Reverse) {
    car.drive = TrafficDrive{-0.6f, -steer, 0.0f};
    if (car.modeTime_ > kReverseTime) {
      car.mode_ = TrafficCar::Mode::Drive;
      car.modeTime_ = 0.0f;
      car.index_ = path.Nearest(pos);
      car.lookHint_ = car.index_;
    }
    return;
  }

  // How fast the road, what is in front, and the crossings and roundabouts ahead allow.
  const float braking = t.comfortBraking;
  const float range = std::max(20.0f, v * v / (2.0f * braking) + 15.0f);
  // Limits are taken from a moment ahead, so the brakes have built up by the time they bite.
  float target =
      PathSpeedAhead(path, car.index_, car.s_ + t.speedPreview * std::max(v, 0.0f), range, t);
  const float pathTarget = target;
  float gapTraffic = 1e9f, gapPlayer = 1e9f;
  for (const TrafficBody& b : bodies_) {
    if (b.car == self) continue;
    const float gap =
        GapAlongPath(path, car.index_, car.s_, b, t.halfWidth + 0.35f, t.scan) - t.halfLength;
    if (b.car >= 0)
      gapTraffic = std::min(gapTraffic, gap);
    else
      gapPlayer = std::min(gapPlayer, gap);
  }
  const float followTraffic = FollowSpeed(gapTraffic, t);
  const float followPlayer = FollowSpeed(gapPlayer, t);
  target = std::min({target, followTraffic, followPlayer});
  float ruleTarget = 1e9f;

  // Crossings and roundabout entries ahead. A car turned away stops with its front short of
  // the box, unless it is already too fast to (braking hard, it would end over a metre in),
  // when it goes on through; a held crossing is let go once the whole car is past its far
  // side.
  auto tooLateToStop = [&](float room) { return v * v / (2.0f * kHardBraking) > room + 1.5f; };
  for (const PathSpan& span : path.spans()) {
    const float len = span.exit - span.entry;
    const float past = path.Ahead(span.entry, car.s_);  // m the centre is past the entry
    const bool inside = past <= len + t.halfLength && past < 0.5f * path.length();
    const float toEntry = path.Ahead(car.s_, span.entry) - t.halfLength;  // front to entry
    const float stopAt = inside ? -t.halfLength - past : toEntry - 0.5f;  // m to stand at
    if (inside && past > 0.5f) continue;  // its middle is in: on through
    if (span.kind == PathSpan::Kind::Crossing) {
      if (car.crossing_ == span.id && car.crossingAt_ == span.entry) continue;
      if (!inside && toEntry > v * v / (2.0f * braking) + 8.0f) continue;  // not yet
      // Only the first car of its lane asks (one behind it waits its turn behind it), and it
      // enters only with room for the whole car beyond the far side.
      const bool first = gapTraffic > toEntry + 1.0f;
      const bool room = gapTraffic > len + toEntry + 2.0f * t.halfLength + t.stopGap;
      if (first && car.crossing_ < 0 &&
          crossings_.Ask(span.id, car.id_, span.laneIn, span.laneOut, Time::fixedTime, room)) {
        car.crossing_ = span.id;
        car.crossingAt_ = span.entry;
        continue;
      }
    } else {
      if (!inside && toEntry > 14.0f) continue;
      const TrafficRoads::Ring& r = network->roads().rings.at(span.id);
      if (RingClear(r.center, r.islandRadius, r.outerRadius, span.ringAngle, bodies_.data(),
                    int(bodies_.size()), self, 14.0f + 1.5f * std::max(v, 0.0f), 6.0f))
        continue;
    }
    if (tooLateToStop(stopAt)) continue;
    ruleTarget = std::min(ruleTarget, ApproachSpeed(0.0f, stopAt, braking));
  }
  // The crossing held is let go once the whole car is through it.
  if (car.crossing_ >= 0)
    for (const PathSpan& span : path.spans())
      if (span.id == car.crossing_ && span.entry == car.crossingAt_) {
        const float past = path.Ahead(span.entry, car.s_);
        if (past > span.exit - span.entry + t.halfLength && past < 0.5f * path.length())
          Release(car);
        break;
      }
  if (ruleTarget < 1e8f) target = std::min(target, ruleTarget);

  car.drive = SpeedControl(target, v, t);
  car.drive.steeringInput = std::abs(v) < 0.2f && target < 0.2f ? 0.0f : steer;

  // Standing: why, and for how long.
  const bool wantsToGo = target > 1.0f;
  car.waitingFor_ = -1;
  if (!wantsToGo && pathTarget > 1.0f)
    car.waitingFor_ = followPlayer <= std::min(followTraffic, ruleTarget) ? 1 : 0;
  if (moving) {
    car.still_ = 0.0f;
    car.blocked_ = 0.0f;
    if (car.modeTime_ > 3.0f) car.tries_ = 0;
    return;
  }
  car.still_ += dt;
  if (wantsToGo) car.blocked_ += dt;
  if (car.blocked_ > kBlockedLimit) {
    car.blocked_ = 0.0f;
    car.modeTime_ = 0.0f;
    if (++car.tries_ >= kTriesBeforeRespawn) {
      car.mode_ = TrafficCar::Mode::Respawn;
    } else {
      car.mode_ = TrafficCar::Mode::Reverse;
      ++car.recoveries_;
    }
    Release(car);
  } else if (car.waitingFor_ == 0 && car.still_ > kDeadlockLimit &&
             car.mode_ == TrafficCar::Mode::Drive) {
    // Waiting on traffic that does not move either: start afresh elsewhere.
    car.mode_ = TrafficCar::Mode::Respawn;
    car.modeTime_ = 0.0f;
    Release(car);
  }
}

// ---- removal and the dump ----

void RemoveTraffic(Scene& scene, float carDelay) {
  for (TrafficController* c : scene.ComponentsOfType<TrafficController>(true))
    scene.Destroy(c->gameObject());
  for (TrafficCar* car : scene.ComponentsOfType<TrafficCar>(true))
    scene.Destroy(car->gameObject(), carDelay);
}

void InstallTraffic() {
  StateDump::Get().Add("traffic", []() -> Json {
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    int cars = 0, stuck = 0;
    for (TrafficCar* car : scene->ComponentsOfType<TrafficCar>(true)) {
      ++cars;
      stuck += car->stuck() ? 1 : 0;
    }
    TrafficController* c = scene->FindObjectOfType<TrafficController>(true);
    return Json{{"cars", cars},
                {"stuck", stuck},
                {"wanted", c ? c->wantedCount() : 0},
                {"controller", c != nullptr}};
  });
}

}  // namespace rs
