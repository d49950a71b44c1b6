#pragma once
// The play scene with its phone, and the few moves the phone's tests make: tapping a named
// button, reading a label, teleporting the player.

#include <algorithm>
#include <string>

#include "character/third_person_controller.h"
#include "phone/cellphone.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "support/game_session_test.h"

namespace rs::testing_game {

class PhoneSessionTest : public GameSessionTest {
 protected:
  bool StartSeated() const override { return false; }
  void SetUp() override {
    GameSessionTest::SetUp();
    phone = Cellphone::instance;
    ASSERT_NE(phone, nullptr);
    phone->clock = [] { return LocalClock{9, 5}; };
    NotificationRecord::Get().Clear();
  }

  static GameObject* Object(const std::string& name) {
    for (GameObject* o : Scene::Active()->objects())
      if (o->name() == name) return o;
    return nullptr;
  }
  // A tap on an active button, as a finger would make it.
  static void Tap(const std::string& name) {
    GameObject* o = Scene::Active()->FindObject(name);
    ASSERT_NE(o, nullptr) << name << " is not showing";
    ASSERT_TRUE(o->activeInHierarchy()) << name;
    o->GetComponent<Button>()->Click();
  }
  static std::string TextOf(const std::string& name) {
    GameObject* o = Object(name);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  static bool Shown(const std::string& name) {
    GameObject* o = Object(name);
    return o && o->activeInHierarchy();
  }
  static int32_t Money() { return KeyValueStore::Get().GetInt("Money", 0); }
  static void SetMoney(int32_t m) { KeyValueStore::Get().SetInt("Money", m); }
  static int Count(const std::string& text) {
    const auto& shown = NotificationRecord::Get().shown;
    return int(std::count(shown.begin(), shown.end(), text));
  }
  static Transform* PlayerTransform() { return ThirdPersonController::instance->transform(); }

  Cellphone* phone = nullptr;
};

}  // namespace rs::testing_game
