/*
 * Lets scripts drive the interface by object name and read its state back as JSON.
 * InstallUiScriptHandlers fills the shared handler table. The pointer verbs find an object in the
 * active scene and send it through UiSystem under a finger number that ScriptFingerFor ties to the
 * name, while keys, pad axes and raw touches go to Input and need no scene. A handler answers with
 * an empty string on success and otherwise with a message saying what was wrong.
 */
#include "platform/ui/ui_automation.h"

#include <cmath>
#include <vector>

#include "platform/automation.h"
#include "platform/input.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/controls.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_system.h"

namespace rs {

namespace {

// Script fingers sit well above any real finger id and the mouse's.
constexpr int kFirstScriptFinger = 1000;

// A name's position in this list determines its finger number, so entries are only appended;
// removing or reordering them would change which finger a held control belongs to.
std::vector<std::string>& ScriptFingerNames() {
  static std::vector<std::string> names;
  return names;
}

std::string NoScene() {
  return "no scene is loaded";
}

std::string NoObject(const std::string& name) {
  return "no active UI object named '" + name + "'";
}

// The first active object of this name that is part of an interface (3D objects of the
// same name are passed over).
GameObject* FindUiObject(const Scene& scene, const std::string& name) {
  for (GameObject* o : scene.objects())
    if (o->name() == name && o->activeInHierarchy() && o->GetComponent<RectTransform>()) return o;
  return nullptr;
}

// The text an object shows: its own label, an input field's text, or a button's label.
const std::string* ShownText(const GameObject* obj, std::string& scratch) {
  // An object's own label wins over the other two sources. The result points into `scratch` or
  // into the input field, so use it before either changes.
  if (const auto* t = obj->GetComponent<Text>()) {
    scratch = t->visibleText();
    return &scratch;
  }
  if (const auto* f = obj->GetComponent<InputField>()) return &f->text();
  if (const auto* b = obj->GetComponent<Button>())
    if (const Text* t = b->label()) {
      scratch = t->visibleText();
      return &scratch;
    }
  return nullptr;
}

// The joystick for the verb: the drone camera's sits inside "droneController".
Joystick* FindJoystick(Scene& scene, bool drone) {
  for (Joystick* j : scene.ComponentsOfType<Joystick>()) {
    bool inDrone = false;
    // The walk starts at the joystick's own object, so the name counts there as well as on a
    // parent.
    for (const Transform* t = j->transform(); t; t = t->parent())
      if (t->gameObject()->name() == "droneController") inDrone = true;
    if (inDrone == drone) return j;
  }
  return nullptr;
}

std::string SetJoystick(bool drone, float x, float y) {
  Scene* scene = Scene::Active();
  if (!scene) return NoScene();
  Joystick* j = FindJoystick(*scene, drone);
  if (!j)
    return drone ? "no active drone joystick (inside 'droneController')"
                 : "no active on-screen joystick";
  // NaN and infinity are refused before they can reach the joystick.
  if (!std::isfinite(x) || !std::isfinite(y)) return "joystick values must be numbers";
  j->SetValue(Vec2(x, y));
  return {};
}

}  // namespace

// The first new name gets 1000 and the next 1001; a repeated name gets its old number, which is
// how a release finds the finger of an earlier press. The name is not checked against the scene.
int ScriptFingerFor(const std::string& name) {
  auto& names = ScriptFingerNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return kFirstScriptFinger + int(i);
  names.push_back(name);
  return kFirstScriptFinger + int(names.size() - 1);
}

Json UiDump(const Scene& scene) {
  Json out = Json::object();
  std::string scratch;
  for (const GameObject* obj : scene.objects()) {
    if (!obj->GetComponent<RectTransform>() || obj->name().empty()) continue;
    const bool active = obj->activeInHierarchy();
    // Names can repeat, but the result has one entry per name. The first object keeps it unless it
    // is inactive and a later one is active: of inactive, active, active, the second is reported.
    if (out.contains(obj->name()) && (!active || out[obj->name()]["active"].get<bool>())) continue;
    Json e = {{"active", active}};
    // From here on a key is written only when the object has the matching component, so a reader
    // must expect it to be absent.
    if (const std::string* t = ShownText(obj, scratch)) e["text"] = *t;
    if (const auto* s = obj->GetComponent<Selectable>()) e["interactable"] = s->interactable;
    if (const auto* t = obj->GetComponent<Toggle>()) e["isOn"] = t->isOn();
    if (const auto* s = obj->GetComponent<Slider>()) e["value"] = s->value();
    // A joystick's value is a pair, horizontal then vertical, where a slider's is a single number.
    if (const auto* j = obj->GetComponent<Joystick>())
      e["value"] = {j->Horizontal(), j->Vertical()};
    if (const auto* img = obj->GetComponent<Image>();
        img && img->fillMethod != Image::FillMethod::None)
      e["fillAmount"] = img->fillAmount;
    if (const auto* p = obj->GetComponent<ColorPicker>())
      e["hsv"] = {p->hue(), p->saturation(), p->value()};
    out[obj->name()] = std::move(e);
  }
  return out;
}

// The handlers capture nothing and those that need a scene ask for the active one on each call, so
// they need no reinstalling when the scene changes.
void InstallUiScriptHandlers() {
  ScriptHandlers& h = Automation();

  h.press = [](const std::string& name, bool down) -> std::string {
    Scene* scene = Scene::Active();
    if (!scene) return NoScene();
    UiSystem& ui = UiSystem::Of(*scene);
    const int finger = ScriptFingerFor(name);
    // A release goes by the finger alone, ahead of the object lookup, so a control that was
    // deactivated or renamed while held can still be let go.
    if (!down) {
      // A release of something never pressed changes nothing.
      ui.ReleaseOver(finger);
      return {};
    }
    if (ui.Captured(finger)) return {};  // already held
    GameObject* obj = FindUiObject(*scene, name);
    if (!obj) return NoObject(name);
    if (!ElementOf(obj)) return "'" + name + "' takes no pointer events";
    ui.PointerDown(finger, obj);
    return {};
  };

  h.tap = [](const std::string& name) -> std::string {
    Scene* scene = Scene::Active();
    if (!scene) return NoScene();
    GameObject* obj = FindUiObject(*scene, name);
    if (!obj) return NoObject(name);
    if (!ElementOf(obj)) return "'" + name + "' takes no pointer events";
    UiSystem& ui = UiSystem::Of(*scene);
    const int finger = ScriptFingerFor(name);
    // A finger still held by an earlier press is let go first, so the tap starts with a fresh
    // press.
    if (ui.Captured(finger)) ui.ReleaseOver(finger);
    ui.PointerDown(finger, obj);
    ui.ReleaseOver(finger);
    return {};
  };

  h.tapLabel = [](const std::string& text) -> std::string {
    Scene* scene = Scene::Active();
    if (!scene) return NoScene();
    for (Button* b : scene->FindObjectsOfType<Button>()) {
      const Text* label = b->label();
      // The whole text must match, and the first such button takes the tap.
      if (!label || label->visibleText() != text) continue;
      UiSystem& ui = UiSystem::Of(*scene);
      // The prefix gives a tap by label a different finger from a press of an object whose name is
      // the same text.
      const int finger = ScriptFingerFor("label:" + text);
      ui.PointerDown(finger, b->gameObject());
      ui.ReleaseOver(finger);
      return {};
    }
    return "no active button labelled '" + text + "'";
  };

  h.joystick = [](float x, float y) { return SetJoystick(false, x, y); };
  h.droneJoystick = [](float x, float y) { return SetJoystick(true, x, y); };

  h.key = [](const std::string& key, bool down) -> std::string {
    if (!Input::FeedKey(key, down)) return "unknown key '" + key + "'";
    return {};
  };

  h.padStick = [](float x, float y) -> std::string {
    // The flag picks the axis: false for x, true for y.
    Input::FeedPadAxis(false, x);
    Input::FeedPadAxis(true, y);
    return {};
  };

  h.touch = [](int id, const std::string& phase, float x, float y) -> std::string {
    TouchPhase p;
    if (phase == "began")
      p = TouchPhase::Began;
    else if (phase == "moved")
      p = TouchPhase::Moved;
    else if (phase == "ended")
      p = TouchPhase::Ended;
    else
      return "touch phase must be began, moved or ended, not '" + phase + "'";
    // Ids from 1000 up belong to the named script fingers, so a raw touch may not use them.
    if (id < 0 || id >= kFirstScriptFinger) return "touch ids run from 0 to 999";
    if (!std::isfinite(x) || !std::isfinite(y)) return "touch positions must be numbers";
    Input::FeedTouch(id, p, Vec2(x, y));
    return {};
  };

  h.type = [](const std::string& name, const std::string& text) -> std::string {
    Scene* scene = Scene::Active();
    if (!scene) return NoScene();
    GameObject* obj = FindUiObject(*scene, name);
    InputField* f = obj ? obj->GetComponent<InputField>() : nullptr;
    if (!f) return "no active input field named '" + name + "'";
    if (!f->IsInteractable()) return "the input field '" + name + "' is not interactable";
    // Copied before the edit, so that the message below can quote the earlier text.
    const std::string before = f->text();
    UiSystem& ui = UiSystem::Of(*scene);
    // The field holds the focus while its text is set, and both outcomes below clear it again, so
    // a refused text does not leave the field in editing.
    ui.Focus(f);
    if (!f->SetText(text)) {
      ui.Focus(nullptr);
      // The limit is mentioned only when there is one: with a limit of 4 the message reads "is not
      // a whole number of at most 4 digits".
      const std::string limit = f->characterLimit > 0
                                    ? " of at most " + std::to_string(f->characterLimit) + " digits"
                                    : "";
      return "'" + text + "' is not a whole number" + limit + " for '" + name + "' (it keeps '" +
             before + "')";
    }
    ui.Focus(nullptr);  // ends the edit, as the keyboard's done key would
    return {};
  };
}

}  // namespace rs
