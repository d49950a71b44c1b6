/*
 * Walks the game through errands, each a list of steps such as opening a menu and closing it
 * again. ForScene builds the errands for a scene, and Act takes the next in turn once the gap has
 * passed, then works at most one step a call. It returns true while an errand has the controls.
 * Finish counts how an errand ended and, when it failed half way, puts the tidy-up steps in its
 * place. A wait that runs out goes to the report callback only if its step names a fault; the
 * other endings appear just in the Summary.
 */
#include "soak/tour.h"

#include <cstdio>
#include <string_view>

#include "bike/moto_controller.h"
#include "character/third_person_controller.h"
#include "customisation/customizations.h"
#include "flow/game_manager.h"
#include "phone/cellphone.h"
#include "platform/ads.h"
#include "platform/automation.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "world/town/town.h"

namespace rs {

namespace {

using Step = SoakTour::Step;

constexpr double kTapPatience = 3.0;  // s a control may take to show before the errand gives up

bool Shown(const std::string& name) {
  Scene* scene = Scene::Active();
  return scene && scene->FindObject(name) != nullptr;
}
bool InScene(const char* name) {
  Scene* scene = Scene::Active();
  return scene && scene->name() == name;
}
ThirdPersonController* Rider() {
  return ThirdPersonController::instance;
}
bool Riding() {
  return Rider() && Rider()->inMoto && Rider()->motoIn;
}

// The player on foot put down on the left of a bike standing free in the town (not one on the
// trailer): the enter button then shows, as when walking up to it.
bool StandBesideABike() {
  Scene* scene = Scene::Active();
  if (!scene || !Rider() || Rider()->inCarro) return false;
  for (MotoController* bike : scene->FindObjectsOfType<MotoController>()) {
    const Transform* t = bike->transform();
    if (t->parent()) continue;
    const Vec3 at = t->position() - t->right() * 0.9f;  // its left side, where riders get on
    // Only the first free bike is tried: if the placing is refused, the errand is skipped.
    return Automation().place(at.x, at.z, 0.0f).empty();
  }
  return false;
}

Step Tap(std::string name) {
  return {Step::Tap, std::move(name), kTapPatience, {}, {}};
}
Step TapIfShown(std::string name) {
  return {Step::TapIfShown, std::move(name), 0.0, {}, {}};
}
Step Wait(double seconds) {
  return {Step::Wait, "", seconds, {}, {}};
}
// A state that has to come about within `seconds`; when it does not, a fault of `fault`'s
// kind, or (with no kind) an errand left unfinished.
Step Until(std::string what, double seconds, std::function<bool()> holds, std::string fault = "") {
  return {Step::Until, std::move(what), seconds, std::move(holds), std::move(fault)};
}
// An action; false skips the rest of the errand (it cannot be run now).
Step Do(std::string what, std::function<bool()> action) {
  return {Step::Do, std::move(what), 0.0, std::move(action), {}};
}

// Succeeds even with the phone away, so several in a row can be used without knowing how deep the
// phone is open.
Step PhoneBack() {
  return Do("back", [] {
    if (Cellphone::instance && Cellphone::instance->inCell) Automation().tap("phoneButton");
    return true;
  });
}

// Closes whatever the monkey (or an errand left half way) opened, the way a player would.
std::vector<Step> TidySteps() {
  // These steps head each errand of the town and also follow a failed one, so they are all of
  // kinds that cannot fail: a Do returning false here would skip the errand behind it. The
  // settings go before the resume button, as they are opened from the pause menu.
  return {TapIfShown("closeSettingsButton"),
          TapIfShown("closeGarageButton"),
          TapIfShown("exitWorkshopButton"),
          TapIfShown("closeDroneOfferButton"),
          TapIfShown("resumeButton"),
          Do("the drone landed",
             [] {
               if (GameManager::instance && GameManager::instance->inDrone)
                 Automation().tap("droneButton");
               return true;
             }),
          Do("the throttle shut",
             [] {
               // The workshop errand can break off with the throttle still pressed; this releases
               // it.
               Automation().press("forward", false);
               return true;
             }),
          PhoneBack(),
          Wait(0.2),
          PhoneBack(),
          Wait(0.2),
          PhoneBack(),
          Wait(0.2)};
}

// Through the showroom and back into the town: a look at the bikes and cars, a bike of the
// player's own chosen (bought with what the player has, when none is yet), then play.
std::vector<Step> FromTheMenu() {
  return {
      TapIfShown("backButton"), Tap("bikesButton"),
      Do("a bike of one's own",
         [] {
           // The whole search runs in one call of the step. Buying takes one turn and choosing the
           // next; 16 turns bound the loop should no tap change what is shown.
           for (int i = 0; i < 16 && !Shown("buttonSelected"); ++i) {
             if (Shown("buttonInGarage")) {  // owned: choose it
               Automation().tap("buttonInGarage");
               continue;
             }
             if (Shown("buttonMoney")) Automation().tap("buttonMoney");  // bought if affordable
             if (Shown("buttonInGarage")) continue;
             if (!Shown("buttonNext")) break;
             Automation().tap("buttonNext");
           }
           // Leaving without a bike is no failure yet: the check of Bike_Selected further on then
           // skips the rest, as its default of -1 is below 0.
           return true;
         }),
      TapIfShown("buttonPrevious"), Tap("backButton"), TapIfShown("carsButton"),
      TapIfShown("buttonNextCar"), TapIfShown("backButton"),
      // With no bike bought the play button opens the bikes again: nothing to ride yet.
      Do("a bike to ride", [] { return KeyValueStore::Get().GetInt("Bike_Selected", -1) >= 0; }),
      Tap("playButton"),
      Until(
          "the town after the menu", 60.0, [] { return InScene("Game"); },
          "a scene change that never arrives")};
}

const char* const kNotClosed = "a menu that will not close";
// Finish knows the clean-up by this name, so an errand called the same would not be tidied up
// after.
const char* const kTidy = "tidy up";

}  // namespace

// The xor gives a different sequence from another generator started with the same plain seed. The
// gap also stands as the first start time, so with 40 no errand in turn begins before 40 s.
SoakTour::SoakTour(uint64_t seed, double gap, Report report)
    : rng_(seed ^ 0x70u), gap_(gap), report_(std::move(report)), nextAt_(gap) {}

// The list is built afresh for each errand started, which in the town also draws a new option and
// app. A scene with no errands gives an empty list, and Act then returns false.
std::vector<SoakTour::Errand> SoakTour::ForScene(const std::string& scene) {
  auto pick = [this](std::initializer_list<const char*> names) {
    std::vector<const char*> v(names);
    return std::string(v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng_)]);
  };
  if (scene == "MainMenu") {
    return {{"showroom and play", FromTheMenu()}};
  }
  if (scene != "Game") return {};
  const std::string option = pick({"textura0", "textura1", "textura2", "sombra0", "sombra1",
                                   "sombra2", "renderDistance0", "renderDistance2"});
  // The app becomes part of the errand's name, so the summary counts each app by itself.
  const std::string app = pick({"appRivOded", "appDovir", "appZiri", "appZurev"});
  std::vector<Errand> errands = {
      {"pause and settings",
       {Tap("pauseButton"), Until("the pause menu", 3.0, [] { return Shown("resumeButton"); }),
        Tap("settingsButton"), Until("the settings", 3.0, [] { return Shown("configPanel"); }),
        TapIfShown(option), Tap("applySettingsButton"), Tap("closeSettingsButton"),
        Until(
            "the settings closed", 3.0, [] { return !Shown("configPanel"); }, kNotClosed),
        Tap("resumeButton"),
        Until(
            "the game running again", 3.0,
            [] { return Time::timeScale == 1.0f && !Shown("resumeButton"); }, kNotClosed)}},
      {"phone " + app,
       {Tap("phoneButton"),
        Until("the phone", 3.0, [] { return Cellphone::instance && Cellphone::instance->inCell; }),
        Tap(app),
        Do("a bet",
           [app] {
             if (app == "appDovir") {
               Automation().type("ifDovir", "5");
               Automation().tap("apost3");
               Automation().tap("apostButton");
             } else if (app == "appZiri" && Shown("initi")) {
               Automation().tap("initi");
             }
             return true;
           }),
        Wait(4.0), TapIfShown("finil"),
        // Each press of the phone's button goes back from one open app; the last one puts
        // the phone away.
        PhoneBack(), Wait(0.3), PhoneBack(), Wait(0.3), PhoneBack(), Wait(0.3), PhoneBack(),
        Wait(0.3), PhoneBack(),
        Until(
            "the phone put away", 4.0,
            [] { return Cellphone::instance && !Cellphone::instance->inCell; }, kNotClosed)}},
      {"garage",
       {TapIfShown("exitMotoButton"), TapIfShown("exitCarButton"), Wait(2.0),
        Do("on foot", [] { return Rider() && !Rider()->inMoto && !Rider()->inCarro; }),
        Do("at the garage",
           [] {
             const Vec3 at = town::kGarageSpot + Vec3(0.5f, 0.0f, 0.0f);
             return Automation().place(at.x, at.z, 0.0f).empty();
           }),
        Tap("enterMenuButton"), Until("the garage", 3.0, [] { return Shown("menuMotos"); }),
        Tap("closeGarageButton"),
        Until(
            "the garage closed", 3.0, [] { return !Shown("menuMotos"); }, kNotClosed)}},
      {"workshop",
       {Do("beside a bike", [] { return Riding() || StandBesideABike(); }), Wait(0.5),
        TapIfShown("enterMotoButton"), Wait(2.5), Do("riding", [] { return Riding(); }),
        Do("at the workshop",
           [] {
             const Vec3 at = town::kWorkshopSpot + Vec3(0.5f, 0.0f, 0.0f);
             return Automation().place(at.x, at.z, 270.0f).empty();
           }),
        Tap("enterWorkshopButton"), Until("the workshop", 3.0, [] { return Shown("menuCustom"); }),
        Tap("group0"), TapIfShown("part1"), TapIfShown("paint1"), TapIfShown("applyModsButton"),
        Tap("exitWorkshopButton"),
        Until(
            "the workshop closed", 3.0, [] { return !Shown("menuCustom"); }, kNotClosed),
        Wait(0.5),
        // The workshop stops the engine; the player starts it again to ride off.
        Do("the engine started",
           [] {
             if (Riding() && !Rider()->motoIn->statusEngine) Automation().tap("engineButton");
             return true;
           }),
        Wait(2.0),
        Do("the throttle open",
           [] {
             Automation().press("forward", true);
             return true;
           }),
        Until(
            "the bike off the stand", 2.0,
            [] {
              // A rider no longer on the bike, or a bike without a body, passes: the fault is only
              // for a bike being ridden whose body is still kinematic after 2 s.
              const MotoController* bike = Riding() ? Rider()->motoIn.get() : nullptr;
              const RigidBody* body = bike ? bike->rb.get() : nullptr;
              return !body || !body->isKinematic();
            },
            "a frozen bike"),
        Do("the throttle shut",
           [] {
             Automation().press("forward", false);
             return true;
           })}},
      {"drone",
       {Tap("droneButton"), Wait(0.3),
        Do("the drone bought",
           [] {
             if (Shown("buyDroneButton")) Automation().tap("buyDroneButton");
             return true;
           }),
        Until("the drone paid for", 40.0,
              [] {
                return KeyValueStore::Get().GetInt("HasDrone", 0) == 1 || Shown("droneController");
              }),
        TapIfShown("closeDroneOfferButton"),
        Do("flying",
           [] {
             // The first tap may have started the flight already; the button also ends one, so it
             // is tapped only when not flying.
             if (!GameManager::instance || !GameManager::instance->inDrone)
               Automation().tap("droneButton");
             return true;
           }),
        Until("the drone", 3.0,
              [] { return GameManager::instance && GameManager::instance->inDrone; }),
        Do("a flight",
           [] {
             Automation().droneJoystick(0.3f, 1.0f);
             return true;
           }),
        Wait(1.5),
        Do("hovering",
           [] {
             Automation().droneJoystick(0.0f, 0.0f);
             return true;
           }),
        TapIfShown("screenshotButton"), Wait(2.0), Tap("droneButton"),
        Until(
            "the drone landed", 3.0,
            [] {
              // Landing also has to bring the time scale back to 1, or a world left standing still
              // would pass.
              return GameManager::instance && !GameManager::instance->inDrone &&
                     Time::timeScale == 1.0f;
            },
            kNotClosed)}},
      {"main menu and back",
       [] {
         // The steps cross two scenes: the tour keeps them in current_, so they carry on in the
         // menu and back in the town.
         std::vector<Step> steps = {Tap("pauseButton"), Tap("menuButton"),
                                    Until(
                                        "the main menu", 60.0, [] { return InScene("MainMenu"); },
                                        "a scene change that never arrives"),
                                    Wait(1.0)};
         for (Step& s : FromTheMenu()) steps.push_back(std::move(s));
         return steps;
       }()},
  };
  // Each starts from the town as the monkey left it, with whatever it opened closed first.
  for (Errand& e : errands) {
    std::vector<Step> steps = TidySteps();
    steps.insert(steps.end(), e.steps.begin(), e.steps.end());
    e.steps = std::move(steps);
  }
  return errands;
}

// Counts the outcome before current_ is replaced. An ending other than done or skipped starts the
// tidy-up with busy_ set again, so Act keeps the controls. The tidy-up itself stops here whatever
// its outcome, or a failure in it would start it again.
void SoakTour::Finish(const char* outcome, double now) {
  ++outcomes_[current_.name][outcome];
  busy_ = false;
  const std::string_view o = outcome;
  if (o == "done" || o == "skipped" || current_.name == kTidy) return;
  // Left half way: whatever it opened is closed again before the monkey plays on.
  current_ = {kTidy, TidySteps()};
  busy_ = true;
  step_ = 0;
  stepSince_ = now;
}

bool SoakTour::Act(Scene& scene, double now) {
  // An ad that can be closed is closed: a player who has watched it taps the cross.
  if (Shown("adCloseButton") && LocalAdNetwork::Get().closable()) Automation().tap("adCloseButton");
  if (!busy_) {
    // Down after a fall: the get-up comes before any other errand.
    const bool down = Rider() && Rider()->ragdolled && Shown("buttonRagdoll");
    // A rider who is down skips the gap; turn_ and nextAt_ stay as they are, so the errand due
    // next is not lost.
    if (!down && now < nextAt_) return false;
    std::vector<Errand> errands = ForScene(scene.name());
    if (errands.empty()) return false;
    if (down) {
      current_ = {"get up",
                  {Tap("buttonRagdoll"),
                   Until(
                       "the rider up", 40.0, [] { return !Rider() || !Rider()->ragdolled; },
                       "a rider left in the ragdoll")}};
    } else {
      // Goes round the list: with six errands, turn 7 takes index 1. The turn counts on in the
      // menu as well, so a start there moves the place in the town's list by one.
      current_ = errands[turn_++ % errands.size()];
      // Counted from the start: an errand begun at 40 s with a gap of 40 is followed at 80, or as
      // soon as it is over if that is later.
      nextAt_ = now + gap_;
    }
    busy_ = true;
    step_ = 0;
    stepSince_ = now;
    ++errands_;
  }
  // Reached on the call after the last step; busy_ is then false, so the caller gets the controls
  // back at once.
  if (step_ >= current_.steps.size()) {
    Finish("done", now);
    return busy_;
  }
  // Finish may replace current_ and its steps, so s must not be used after it: each call to Finish
  // below is followed by a return.
  Step& s = current_.steps[step_];
  bool next = true;
  switch (s.kind) {
    case Step::Tap:
      if (Shown(s.name)) {
        // A refusal ends the errand at once, without another try; only a control not yet shown is
        // waited for, up to 3 s.
        if (const std::string refused = Automation().tap(s.name); !refused.empty()) {
          Finish(("refused " + s.name + ": " + refused).c_str(), now);
          return busy_;
        }
      } else if (now - stepSince_ < s.seconds) {
        next = false;
      } else {
        Finish(("no " + s.name).c_str(), now);
        return busy_;
      }
      break;
    case Step::TapIfShown:
      if (Shown(s.name)) Automation().tap(s.name);
      break;
    case Step::Wait:
      // Measured on the time passed in. The soak run passes real time, so waits run out even with
      // the game paused.
      next = now - stepSince_ >= s.seconds;
      break;
    case Step::Until:
      if (!s.holds()) {
        if (now - stepSince_ < s.seconds) {
          next = false;
        } else if (!s.fault.empty()) {
          report_(s.fault, current_.name + ": " + s.name + " did not come within " +
                               std::to_string(int(s.seconds)) + " s");
          Finish("fault", now);
          return busy_;
        } else {
          Finish(("no " + s.name).c_str(), now);
          return busy_;
        }
      }
      break;
    case Step::Do:
      // Runs once: the step either moves on or ends the errand, unlike an Until, whose condition
      // is asked again on each call.
      if (!s.holds()) {
        Finish("skipped", now);
        return busy_;
      }
      break;
  }
  if (next) {
    ++step_;
    stepSince_ = now;
  }
  return true;
}

// Gives text such as "garage (2 done 1 skipped), workshop (1 fault)", or nothing when no errand
// has ended.
std::string SoakTour::Summary() const {
  std::string out;
  for (const auto& [errand, outcomes] : outcomes_) {
    out += out.empty() ? "" : ", ";
    out += errand + " (";
    bool first = true;
    for (const auto& [outcome, n] : outcomes) {
      out += (first ? "" : " ") + std::to_string(n) + " " + outcome;
      first = false;
    }
    out += ")";
  }
  return out;
}

}  // namespace rs
