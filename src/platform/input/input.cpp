/*
 * Queues input events and turns them into the state the game reads during a frame. The Feed calls
 * only append; BeginFrame clears what lasted one frame, lets the filter edit the queue and applies
 * the events in order. All of it lives in one State object reached through S(). Held keys, live
 * touches, the mouse position and the stick values carry over between frames, while presses,
 * releases, text, scroll and pointer events do not. The left mouse button also drives a touch, so
 * code written for fingers works with a mouse.
 */
#include "platform/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>
#include <stdexcept>

namespace rs {

namespace {

using Queued = InputEvent;

struct State {
  std::function<void(std::vector<InputEvent>&)> filter;
  std::vector<Queued> queue;
  std::vector<Queued> applying;  // the queue being applied; the two swap, keeping their room
  std::vector<Touch> touches;
  std::vector<PointerEvent> pointerEvents;
  // Canonical key names. A key pressed and let go within one frame is in both down and up but no
  // longer in held.
  std::set<std::string> held, down, up;
  std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
  Vec2 mouse{0.0f};
  // True from the left press that started the mouse's touch until its release, so moves and the
  // release go to that touch only if the press made one.
  bool mouseIsFinger = false;
  std::string text;
  float padX = 0.0f, padY = 0.0f;
  Vec2 padRight{0.0f};
  int pads = 0;
  bool padUsed = false;  // this frame
  float scroll = 0.0f;   // wheel notches this frame
};

// A stick this far from its centre counts as the player using the pad.
constexpr float kPadUseThreshold = 0.3f;

State& S() {
  static State s;
  return s;
}

// The set is built once, on first use, and takes in the pad's keys, so CanonicalKeyName accepts
// them like any keyboard key.
const std::set<std::string>& KnownKeys() {
  static const std::set<std::string> keys = [] {
    std::set<std::string> k = {"space",     "escape",    "return",    "tab",
                               "backspace", "delete",    "up",        "down",
                               "left",      "right",     "leftshift", "rightshift",
                               "leftctrl",  "rightctrl", "leftalt",   "rightalt"};
    for (const Input::PadButton& b : Input::PadButtons()) k.insert(b.key);
    for (char c = 'a'; c <= 'z'; ++c) k.insert(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) k.insert(std::string(1, c));
    for (int i = 1; i <= 12; ++i) k.insert("f" + std::to_string(i));
    return k;
  }();
  return keys;
}

// Finds a live touch only. One that ended this frame stays in the list for the game to read, so a
// finger that comes down again with the same id gets a new entry beside it. The pointer holds
// until the list next changes.
Touch* FindTouch(int id) {
  for (Touch& t : S().touches)
    if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      return &t;
  return nullptr;
}

bool RealFingerDown() {
  for (const Touch& t : S().touches)
    if (t.fingerId != Input::kMouseFingerId && t.phase != TouchPhase::Ended &&
        t.phase != TouchPhase::Canceled)
      return true;
  return false;
}

// Keeps one Touch per live finger and logs every accepted change as a pointer event. A finger that
// goes down, moves and lifts in one frame leaves one Touch with phase Ended but three pointer
// events.
void ApplyTouch(int id, TouchPhase phase, Vec2 p) {
  State& s = S();
  Touch* t = FindTouch(id);
  if (phase == TouchPhase::Began && !t) {
    s.touches.push_back(Touch{id, p, Vec2(0.0f), TouchPhase::Began});
    s.pointerEvents.push_back({id, TouchPhase::Began, p});
    return;
  }
  // A move or an end of a finger that never went down is nothing; a second "began" of a
  // finger that is down is a move.
  if (!t) return;
  // Moves add up within the frame: from x 10 to 14 and then to 20 gives a delta of 10, not 6.
  t->deltaPosition += p - t->position;
  t->position = p;
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
    t->phase = phase;
    s.pointerEvents.push_back({id, TouchPhase::Ended, p});
  } else {
    // A touch that began this frame keeps Began even if it also moved, or the game would miss its
    // start.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    s.pointerEvents.push_back({id, TouchPhase::Moved, p});
  }
}

void Apply(const Queued& q) {
  State& s = S();
  switch (q.kind) {
    case Queued::Key:
      if (q.down && q.name.starts_with("pad")) s.padUsed = true;
      // The insert succeeds only for a key not yet held, so a repeated down makes no second press;
      // the erase below does the same for releases.
      if (q.down && s.held.insert(q.name).second) s.down.insert(q.name);
      if (!q.down && s.held.erase(q.name)) s.up.insert(q.name);
      break;
    case Queued::TouchEvent:
      ApplyTouch(q.id, q.phase, q.position);
      break;
    case Queued::MouseButton: {
      if (q.id < 0 || q.id > 2) break;
      s.mouse = q.position;
      auto b = size_t(q.id);
      if (q.down && !s.mouseHeld[b]) s.mouseDown[b] = true;
      if (!q.down && s.mouseHeld[b]) s.mouseUp[b] = true;
      s.mouseHeld[b] = q.down;
      if (q.id != 0) break;
      // While a real finger is down the mouse starts no touch, though its button state above still
      // changes. The press is not made up for later: the next left press decides again.
      if (q.down && !s.mouseIsFinger && !RealFingerDown()) {
        s.mouseIsFinger = true;
        ApplyTouch(Input::kMouseFingerId, TouchPhase::Began, q.position);
      } else if (!q.down && s.mouseIsFinger) {
        s.mouseIsFinger = false;
        ApplyTouch(Input::kMouseFingerId, TouchPhase::Ended, q.position);
      }
      break;
    }
    case Queued::MouseMove:
      s.mouse = q.position;
      if (s.mouseIsFinger) ApplyTouch(Input::kMouseFingerId, TouchPhase::Moved, q.position);
      break;
    case Queued::Scroll:
      s.scroll += q.value;
      break;
    case Queued::Text:
      s.text += q.name;
      break;
    case Queued::PadAxis:
      (q.down ? s.padY : s.padX) = std::clamp(q.value, -1.0f, 1.0f);
      // In a PadAxis event, down means the vertical axis, not a press. The flag is raised by
      // either direction, so -0.5 counts as use and 0.2 does not.
      if (std::fabs(q.value) > kPadUseThreshold) s.padUsed = true;
      break;
    case Queued::PadRightStick:
      s.padRight = glm::clamp(q.position, Vec2(-1.0f), Vec2(1.0f));
      if (glm::length(s.padRight) > kPadUseThreshold) s.padUsed = true;
      break;
    case Queued::PadCount:
      s.pads = std::max(0, q.id);
      break;
    case Queued::ReleaseAll: {
      // The ids are collected first and each touch is then cancelled where it stands, so its last
      // change adds no movement. Its phase reads Canceled while the pointer event says Ended.
      std::vector<int> live;
      for (const Touch& t : s.touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
          live.push_back(t.fingerId);
      for (int id : live) ApplyTouch(id, TouchPhase::Canceled, FindTouch(id)->position);
      s.mouseIsFinger = false;
      for (size_t b = 0; b < s.mouseHeld.size(); ++b) {
        if (s.mouseHeld[b]) s.mouseUp[b] = true;
        s.mouseHeld[b] = false;
      }
      // Held keys go up as if released, so code waiting for GetKeyUp still sees the end of the
      // press. Presses made earlier in the same frame stay in down.
      for (const std::string& k : s.held) s.up.insert(k);
      s.held.clear();
      s.padX = s.padY = 0.0f;
      s.padRight = Vec2(0.0f);
      break;
    }
  }
}

// Two keys for the same direction count once and opposite directions cancel: "a" with "left" gives
// -1, "a" with "d" gives 0.
float KeyAxis(const char* negative1, const char* negative2, const char* positive1,
              const char* positive2) {
  const State& s = S();
  float v = 0.0f;
  if (s.held.count(positive1) || s.held.count(positive2)) v += 1.0f;
  if (s.held.count(negative1) || s.held.count(negative2)) v -= 1.0f;
  return v;
}

}  // namespace

int Input::touchCount() {
  return int(S().touches.size());
}

// Valid indexes run from 0 to touchCount() - 1; others throw. The reference points into the
// frame's list, so do not keep it past the next BeginFrame or Reset.
const Touch& Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount())
    throw std::out_of_range("no touch number " + std::to_string(index));
  return S().touches[size_t(index)];
}

const std::vector<Touch>& Input::touches() {
  return S().touches;
}
const std::vector<PointerEvent>& Input::pointerEvents() {
  return S().pointerEvents;
}

// Keys and stick are added and then clamped: "d" held with the stick at -0.4 gives 0.6, and with
// the stick at 0.5 it gives 1. Names are matched exactly, case included.
float Input::GetAxis(std::string_view name) {
  const State& s = S();
  if (name == "Horizontal")
    return std::clamp(KeyAxis("a", "left", "d", "right") + s.padX, -1.0f, 1.0f);
  if (name == "Vertical") return std::clamp(KeyAxis("s", "down", "w", "up") + s.padY, -1.0f, 1.0f);
  return 0.0f;
}

float Input::GetPadAxis(std::string_view name) {
  if (name == "Horizontal") return S().padX;
  if (name == "Vertical") return S().padY;
  return 0.0f;
}

float Input::GetKeyAxis(std::string_view name) {
  if (name == "Horizontal") return KeyAxis("a", "left", "d", "right");
  if (name == "Vertical") return KeyAxis("s", "down", "w", "up");
  return 0.0f;
}

const std::vector<Input::PadButton>& Input::PadButtons() {
  // Short names, so that a look-up by name never outgrows a string's own room.
  static const std::vector<PadButton> buttons = {
      {"pada", "A"},           {"padb", "B"},          {"padx", "X"},
      {"pady", "Y"},           {"padlb", "LB"},        {"padrb", "RB"},
      {"padlt", "LT"},         {"padrt", "RT"},        {"padback", "Select"},
      {"padstart", "Start"},   {"padl3", "L3"},        {"padr3", "R3"},
      {"padup", "D-pad ↑"},    {"paddown", "D-pad ↓"}, {"padleft", "D-pad ←"},
      {"padright", "D-pad →"}, {"padguide", "Guia"},   {"padmisc", "Extra"},
  };
  return buttons;
}

std::string Input::PadButtonLabel(std::string_view key) {
  for (const PadButton& b : PadButtons())
    if (key == b.key) return b.label;
  return {};
}

int Input::padCount() {
  return S().pads;
}
bool Input::padUsed() {
  return S().padUsed;
}
Vec2 Input::GetPadRightStick() {
  return S().padRight;
}

// An unknown name becomes the empty string, which FeedKey refuses to queue, so asking for it reads
// as not held rather than failing.
bool Input::GetKey(std::string_view name) {
  return S().held.count(CanonicalKeyName(name)) > 0;
}
bool Input::GetKeyDown(std::string_view name) {
  return S().down.count(CanonicalKeyName(name)) > 0;
}
bool Input::GetKeyUp(std::string_view name) {
  return S().up.count(CanonicalKeyName(name)) > 0;
}

// A button number outside 0 to 2 reads as false instead of indexing past the array.
bool Input::GetMouseButton(int b) {
  return b >= 0 && b < 3 && S().mouseHeld[size_t(b)];
}
bool Input::GetMouseButtonDown(int b) {
  return b >= 0 && b < 3 && S().mouseDown[size_t(b)];
}
bool Input::GetMouseButtonUp(int b) {
  return b >= 0 && b < 3 && S().mouseUp[size_t(b)];
}
Vec2 Input::mousePosition() {
  return S().mouse;
}
float Input::mouseScrollDelta() {
  return S().scroll;
}
const std::string& Input::inputString() {
  return S().text;
}

// Strips the separators and lowers the case, then swaps an alias for its key, then checks the
// result against the known set. "Up Arrow" becomes "uparrow" and then "up". No alias leads to
// another alias, so one pass over the table is enough.
std::string Input::CanonicalKeyName(std::string_view name) {
  std::string k;
  for (char c : name)
    if (c != ' ' && c != '_' && c != '-') k += char(std::tolower(static_cast<unsigned char>(c)));
  static const std::pair<const char*, const char*> kAliases[] = {
      {"shift", "leftshift"},  {"lshift", "leftshift"}, {"rshift", "rightshift"},
      {"ctrl", "leftctrl"},    {"control", "leftctrl"}, {"lctrl", "leftctrl"},
      {"alt", "leftalt"},      {"enter", "return"},     {"esc", "escape"},
      {"uparrow", "up"},       {"downarrow", "down"},   {"leftarrow", "left"},
      {"rightarrow", "right"}, {"del", "delete"}};
  for (const auto& [alias, key] : kAliases)
    if (k == alias) k = key;
  return KnownKeys().count(k) ? k : std::string();
}

// The name is made canonical before it is queued, because Apply stores it as it comes and the
// getters look up the canonical form.
bool Input::FeedKey(std::string_view name, bool down) {
  std::string k = CanonicalKeyName(name);
  if (k.empty()) return false;
  Queued q(Queued::Key);
  q.name = std::move(k);
  q.down = down;
  S().queue.push_back(std::move(q));
  return true;
}

void Input::FeedTouch(int fingerId, TouchPhase phase, Vec2 position) {
  Queued q(Queued::TouchEvent);
  q.id = fingerId;
  q.phase = phase == TouchPhase::Stationary ? TouchPhase::Moved : phase;
  q.position = position;
  S().queue.push_back(q);
}

void Input::FeedMouseButton(int button, bool down, Vec2 position) {
  Queued q(Queued::MouseButton);
  q.id = button;
  q.down = down;
  q.position = position;
  S().queue.push_back(q);
}

void Input::FeedMouseMove(Vec2 position) {
  Queued q(Queued::MouseMove);
  q.position = position;
  S().queue.push_back(q);
}

void Input::FeedScroll(float notches) {
  Queued q(Queued::Scroll);
  q.value = notches;
  S().queue.push_back(q);
}

void Input::FeedText(std::string_view utf8) {
  Queued q(Queued::Text);
  q.name = std::string(utf8);
  S().queue.push_back(std::move(q));
}

void Input::FeedPadAxis(bool vertical, float value) {
  Queued q(Queued::PadAxis);
  q.down = vertical;
  q.value = value;
  S().queue.push_back(q);
}

void Input::FeedPadRightStick(Vec2 value) {
  Queued q(Queued::PadRightStick);
  q.position = value;
  S().queue.push_back(q);
}

void Input::FeedPadCount(int count) {
  Queued q(Queued::PadCount);
  q.id = count;
  S().queue.push_back(q);
}

void Input::FeedReleaseAll() {
  S().queue.push_back(Queued(Queued::ReleaseAll));
}

// The order matters: last frame's presses, text and ended touches go first, then the filter sees
// the queue, then the events apply. Clearing later would wipe out what this frame's events just
// set.
void Input::BeginFrame() {
  State& s = S();
  s.down.clear();
  s.up.clear();
  s.mouseDown = {};
  s.mouseUp = {};
  s.text.clear();
  s.scroll = 0.0f;
  s.padUsed = false;
  s.pointerEvents.clear();
  // Ended touches are dropped here, one frame late, so that the game had a whole frame to read
  // their final phase.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : s.touches) {
    // Surviving touches start out as still; a move applied below turns them to Moved.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f);
  }
  if (s.filter) s.filter(s.queue);
  s.applying.clear();
  // The swap leaves an empty queue for the next frame's events and lets both vectors keep their
  // capacity.
  s.applying.swap(s.queue);
  for (const Queued& q : s.applying) Apply(q);
}

void Input::SetFrameFilter(std::function<void(std::vector<InputEvent>&)> filter) {
  S().filter = std::move(filter);
}

// Queued events that have not been applied are lost too, along with held keys, touches and the pad
// count.
void Input::Reset() {
  State& s = S();
  auto filter = std::move(s.filter);
  s = State{};
  s.filter = std::move(filter);  // the filter belongs to whoever set it, not to the frame
}

// One shared shape that callers may change through the reference; later calls of ShapeStick with
// it use the new values.
StickShape& StickShape::pad() {
  static StickShape shape;
  return shape;
}

Vec2 ShapeStick(Vec2 raw, const StickShape& shape) {
  // The upper limit keeps the divisor below away from zero, even for a dead zone of 1.
  const float dead = std::clamp(shape.deadZone, 0.0f, 0.95f);
  auto axis = [&](float v) {
    if (!std::isfinite(v)) return 0.0f;
    const float m = std::min(std::fabs(v), 1.0f);
    if (m <= dead) return 0.0f;
    // With a dead zone of 0.2, a raw 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5; a response of 2 then
    // lifts it to about 0.71. The work is done on the size alone and the sign put back last, since
    // a fractional power needs a non-negative base.
    float t = (m - dead) / (1.0f - dead);
    if (shape.response > 0.0f && shape.response != 1.0f) t = std::pow(t, 1.0f / shape.response);
    return v < 0.0f ? -t : t;
  };
  return Vec2(axis(raw.x), axis(raw.y));
}

}  // namespace rs
