#include "app/demo.h"

#include <algorithm>
#include <cstdio>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "controls/mobile_controller.h"
#include "core/money.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "world/prefabs/bike/bike_prefab.h"

namespace rs {

namespace {
constexpr double kBalanceAngle = 35.0;  // degrees of front lift the rider aims for
}  // namespace

std::string DemoScript() {
  // The script starts the engine and holds the throttle; the reporter's rider works the
  // stick (or, in the arrows layout, the wheelie button) to hold the wheelies.
  return "# The demo ride: start the engine, ride down the avenue, hold wheelies.\n"
         "0.5 tap engineButton\n"
         "2.0 press forward\n"
         "14.0 release forward\n"
         "18.0 quit\n";
}

// The bike the touch controls drive, looked up again only when their record changes.
const MotoController* DemoReporter::Ridden() {
  const MobileController* controls = MobileController::instance;
  const BikeInputs* inputs = controls ? controls->bikeInputs : nullptr;
  Scene* scene = Scene::Active();
  if (inputs != lookedUpFor_ || !scene) {
    lookedUpFor_ = inputs;
    ridden_ = scene ? BikeOwning(*scene, inputs) : nullptr;
  }
  return ridden_;
}

void DemoReporter::Observe(double gameTime) {
  // The demo rides from its first frame: the rider takes the bike it stands beside at once.
  if (!seated_) {
    seated_ = true;
    ThirdPersonController* rider = ThirdPersonController::instance;
    if (MotoController* bike = rider && !rider->inMoto ? rider->ClosestBike() : nullptr)
      rider->SeatOnBike(*bike);
  }
  const MotoController* ridden = Ridden();
  if (!ridden || !ridden->inMoto) return;
  lastTime_ = gameTime;
  const double speed = ridden->speed;
  const bool onWheelie = ridden->isOnWheelie;
  topSpeed_ = std::max(topSpeed_, speed);
  // From 4 s to 13 s the rider pulls the stick down while the front is below the balance
  // angle and lets go above it, the way a player holds a wheelie.
  const double angle = -ridden->wheelieInclination;
  const bool riding = gameTime >= 4.0 && gameTime < 13.0;
  const bool pull = riding && (!onWheelie || angle < kBalanceAngle);
  // In the arrows layout the wheelie button does what the stick's pull does in the other.
  const MobileController* controls = MobileController::instance;
  if (pull != pulling_ && controls && controls->IsOnArrows && Automation().press) {
    Automation().press("wheelie", pull);
    pulling_ = pull;
  } else if (pull != pulling_ && Automation().joystick) {
    Automation().joystick(0.0f, pull ? -1.0f : 0.0f);
    pulling_ = pull;
  }
  if (onWheelie && wheelieSince_ < 0.0) {
    wheelieSince_ = gameTime;
    ++wheelies_;
  } else if (!onWheelie && wheelieSince_ >= 0.0) {
    longestWheelie_ = std::max(longestWheelie_, gameTime - wheelieSince_);
    wheelieSince_ = -1.0;
  }
  if (gameTime + 1e-9 < nextReport_) return;
  nextReport_ += 1.0;
  std::printf("demo %5.1f s: speed %3.0f, gear %d, engine %s%s", gameTime, speed, ridden->currGear,
              ridden->statusEngine ? "on" : "off", onWheelie ? "" : "\n");
  if (onWheelie) std::printf(", wheelie at %.0f degrees, grau %.1f\n", angle, ridden->rewardGrau);
}

void DemoReporter::PrintSummary(int moneyBefore, int moneyAfter) const {
  // A wheelie still up when the ride ends counts as far as it got.
  const double longest =
      wheelieSince_ >= 0.0 ? std::max(longestWheelie_, lastTime_ - wheelieSince_) : longestWheelie_;
  std::printf("demo ride: top speed %.0f, %d wheelie%s, longest %.1f s, earned R$ %s\n", topSpeed_,
              wheelies_, wheelies_ == 1 ? "" : "s", longest,
              FormatMoney(moneyAfter - moneyBefore).c_str());
}

}  // namespace rs
