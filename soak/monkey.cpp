/*
 * Drives the game with random input, drawing its choices from one seeded generator and sending
 * them through the automation handlers. Act first releases whatever has reached its time, then now
 * and then calls Start, which picks one kind of input to begin: a tap, a hold, a stick push, a
 * touch or a key. What lasts is kept with its end time in held_, fingers_, keys_ and
 * joystickUntil_, and LetGo empties them all. The draws share rng_, so adding or reordering one
 * changes the rest of a seeded run.
 */
#include "soak/monkey.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/automation.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace rs {

namespace {

// The named, active controls a finger could work now.
struct Controls {
  std::vector<std::string> buttons;  // tapped
  std::vector<std::string> holds;    // held down and let go (hold buttons, sliders...)
};

Controls ActiveControls(Scene& scene) {
  Controls c;
  for (Selectable* s : scene.FindObjectsOfType<Selectable>()) {
    if (!s->IsInteractable() || !s->gameObject()->activeInHierarchy()) continue;
    if (dynamic_cast<Joystick*>(s)) continue;  // worked through the joystick verb
    // Only names are kept, so two controls of one name give two entries, and that name is drawn
    // twice as often.
    const std::string& name = s->gameObject()->name();
    (dynamic_cast<Button*>(s) ? c.buttons : c.holds).push_back(name);
  }
  return c;
}

const char* const kKeys[] = {"w",    "a",    "s",     "d",         "up",
                             "down", "left", "right", "leftshift", "space"};

}  // namespace

Monkey::Monkey(uint64_t seed, int screenWidth, int screenHeight)
    : rng_(seed), width_(screenWidth), height_(screenHeight) {}

void Monkey::Act(Scene& scene, double now) {
  ScriptHandlers& h = Automation();
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->second > now) {
      ++it;
      continue;
    }
    if (h.press) h.press(it->first, false);  // an object gone since is no fault
    it = held_.erase(it);
  }
  if (joystickUntil_ >= 0.0 && joystickUntil_ <= now) {
    if (h.joystick) h.joystick(0.0f, 0.0f);
    joystickUntil_ = -1.0;
  }
  // A finger wanders up to 40 along each axis per call, within the screen: x = 10 with a step of
  // -25 ends at 0. A finger that is due still moves once, and ends there.
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    Finger& f = it->second;
    const bool done = f.until <= now;
    f.x = std::clamp(f.x + float(Uniform(-40, 40)), 0.0f, float(width_));
    f.y = std::clamp(f.y + float(Uniform(-40, 40)), 0.0f, float(height_));
    if (h.touch) h.touch(it->first, done ? "ended" : "moved", f.x, f.y);
    it = done ? fingers_.erase(it) : std::next(it);
  }
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->second > now) {
      ++it;
      continue;
    }
    if (h.key) h.key(it->first, false);
    it = keys_.erase(it);
  }
  if (Uniform(0, 1) < 1.0 / 15.0) Start(scene, now);
}

// The one draw splits into 35% taps, 25% holds, 20% joystick, 15% touches and 5% keys. The count
// goes up first, so a pick that returns without doing anything is counted too.
void Monkey::Start(Scene& scene, double now) {
  ScriptHandlers& h = Automation();
  ++actions_;
  const double pick = Uniform(0, 1);
  if (pick < 0.35) {
    const Controls c = ActiveControls(scene);
    if (!c.buttons.empty() && h.tap)
      h.tap(c.buttons[std::uniform_int_distribution<size_t>(0, c.buttons.size() - 1)(rng_)]);
  } else if (pick < 0.6) {
    const Controls c = ActiveControls(scene);
    if (c.holds.empty() || !h.press) return;
    // Half the time the throttle, when it is up: a player mostly rides.
    const bool throttle = Uniform(0, 1) < 0.5 &&
                          std::find(c.holds.begin(), c.holds.end(), "forward") != c.holds.end();
    const std::string name =
        throttle ? "forward"
                 : c.holds[std::uniform_int_distribution<size_t>(0, c.holds.size() - 1)(rng_)];
    if (held_.count(name)) return;
    // An empty answer means the press was taken; a refused one is not recorded, so no release is
    // sent for it later.
    if (h.press(name, true).empty()) held_[name] = now + Uniform(0.1, 3.0);
  } else if (pick < 0.8) {
    if (!h.joystick) return;
    h.joystick(float(Uniform(-1, 1)), float(Uniform(-1, 1)));
    // Unlike a hold, a push under way is replaced, along with its end time.
    joystickUntil_ = now + Uniform(0.2, 3.0);
  } else if (pick < 0.95) {
    const int id = std::uniform_int_distribution<int>(0, 3)(rng_);
    if (fingers_.count(id) || !h.touch) return;
    Finger f{now + Uniform(0.05, 1.5), float(Uniform(0, width_)), float(Uniform(0, height_))};
    if (h.touch(id, "began", f.x, f.y).empty()) fingers_[id] = f;
  } else {
    const char* key = kKeys[std::uniform_int_distribution<size_t>(0, std::size(kKeys) - 1)(rng_)];
    if (keys_.count(key) || !h.key) return;
    if (h.key(key, true).empty()) keys_[key] = now + Uniform(0.1, 2.0);
  }
}

// Fingers end where they last were. With the records cleared, a second call in a row sends
// nothing.
void Monkey::LetGo() {
  ScriptHandlers& h = Automation();
  for (const auto& [name, until] : held_)
    if (h.press) h.press(name, false);
  held_.clear();
  if (joystickUntil_ >= 0.0 && h.joystick) h.joystick(0.0f, 0.0f);
  joystickUntil_ = -1.0;
  for (const auto& [id, f] : fingers_)
    if (h.touch) h.touch(id, "ended", f.x, f.y);
  fingers_.clear();
  for (const auto& [key, until] : keys_)
    if (h.key) h.key(key, false);
  keys_.clear();
}

}  // namespace rs
