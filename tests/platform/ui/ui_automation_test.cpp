/*
 * Drives widgets through the script command table, by object name or label, and checks both their
 * state and the string a command returns: empty when accepted, an error text when refused. The
 * base fixture builds the scene and canvas first, then the handlers are installed. The last test
 * reads a scene back as a JSON dump.
 */
#include "platform/ui/ui_automation.h"

#include <gtest/gtest.h>

#include "platform/automation.h"
#include "ui_fixture.h"

namespace rs {
namespace {

// The reference is bound at construction, before SetUp installs the handlers; the tests see them
// because it refers to the table and not to a copy.
class AutomationTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    InstallUiScriptHandlers();
  }
  ScriptHandlers& h = Automation();
};

TEST_F(AutomationTest, PressAndReleaseHoldByNameWithOneFingerEach) {
  scene.CreateGameObject("forward");  // a 3D object of the same name, made first
  Button* fwd = MakeButton("forward", Vec2(1600, 200));
  Button* clutch = MakeButton("Cluth", Vec2(1300, 200));
  int clicks = 0;
  fwd->onClick.AddListener([&] { ++clicks; });
  EXPECT_EQ(h.press("forward", true), "");
  EXPECT_EQ(h.press("Cluth", true), "");
  // No Frame() has run, so a press has to reach the button inside the call itself.
  EXPECT_TRUE(fwd->pressed());
  EXPECT_TRUE(clutch->pressed());
  // Lifting one name must leave the other held, which would fail if both presses shared a finger.
  EXPECT_EQ(h.press("Cluth", false), "");
  EXPECT_TRUE(fwd->pressed());
  EXPECT_FALSE(clutch->pressed());
  // Hidden while held, still released by name.
  fwd->gameObject()->SetActive(false);
  EXPECT_EQ(h.press("forward", false), "");
  EXPECT_FALSE(fwd->pressed());
  EXPECT_EQ(clicks, 0) << "a button that is gone gives no click";
  EXPECT_EQ(h.press("forward", false), "") << "a release without a press changes nothing";

  EXPECT_NE(h.press("nothing", true).find("no active UI object named 'nothing'"),
            std::string::npos);
  ui::CreateText(root, "speedoMeter", "0");
  EXPECT_NE(h.press("speedoMeter", true).find("takes no pointer events"), std::string::npos);
}

TEST_F(AutomationTest, TapsByNameAndByLabelEvenUnderAnOverlay) {
  Button* play = MakeButton("playButton", Vec2(960, 540));
  // Colour tags are not part of the match: "Jogar" finds this label.
  play->label()->text = "<color=#FFFFFF>Jogar</color>";
  Image* overlay = ui::CreateImage(root, "overlay", Vec4(0.0f));
  overlay->GetComponent<RectTransform>()->Stretch();
  int clicks = 0;
  play->onClick.AddListener([&] { ++clicks; });
  EXPECT_EQ(h.tap("playButton"), "");
  EXPECT_EQ(h.tapLabel("Jogar"), "");
  EXPECT_EQ(clicks, 2);
  EXPECT_NE(h.tapLabel("Sair"), "");
  play->gameObject()->SetActive(false);
  EXPECT_NE(h.tap("playButton"), "") << "tap needs an active object";
  EXPECT_NE(h.tapLabel("Jogar"), "");
}

TEST_F(AutomationTest, TypeKeyTouchAndJoystickCheckTheirInput) {
  InputField* f = ui::CreateInputField(root, "ifDovir", "0");
  EXPECT_EQ(h.type("ifDovir", "250"), "");
  EXPECT_EQ(f->text(), "250");
  // The last character is the letter O, so the whole text is refused and 250 stays.
  const std::string err = h.type("ifDovir", "25O");
  EXPECT_NE(err.find("not a whole number"), std::string::npos) << err;
  EXPECT_EQ(f->text(), "250") << "a refused text loses nothing";
  EXPECT_NE(h.type("nothing", "1"), "");

  EXPECT_EQ(h.key("LeftShift", true), "");
  EXPECT_NE(h.key("hyperspace", true), "");
  EXPECT_EQ(h.touch(3, "began", 10, 10), "");
  EXPECT_NE(h.touch(3, "pressed", 10, 10), "");
  // Key and touch input is queued and shows in Input only once a frame begins. The refused
  // "pressed" phase adds no touch, so the count is 1.
  Frame();
  EXPECT_TRUE(Input::GetKey("leftshift"));
  EXPECT_EQ(Input::touchCount(), 1);

  EXPECT_NE(h.joystick(0, -1), "") << "no joystick yet";
  Joystick* main = ui::CreateJoystick(root, "analog");
  GameObject* drone = ui::CreateNode(root, "droneController")->gameObject();
  Joystick* droneStick = ui::CreateJoystick(drone, "droneJoystick");
  EXPECT_EQ(h.joystick(0, -1), "");
  EXPECT_EQ(h.droneJoystick(0.5f, 0), "");
  EXPECT_FLOAT_EQ(main->Vertical(), -1.0f);
  EXPECT_FLOAT_EQ(droneStick->Horizontal(), 0.5f);
  // The drone stick's 0.5 must not leak into the main one.
  EXPECT_FLOAT_EQ(main->Horizontal(), 0.0f);
}

TEST_F(AutomationTest, TheDumpListsNamedUiObjects) {
  MakeButton("enterMotoButton", Vec2(960, 540))->gameObject()->SetActive(false);
  Text* money = ui::CreateText(root, "moneyText", "<color=#00FF00>R$ 1.500,00</color>");
  (void)money;
  Toggle* t = ui::CreateToggle(root, "lowQuality", "Baixa");
  t->SetIsOn(true);
  // Two objects of one name: the active one is reported.
  ui::CreateText(root, "dup", "hidden")->gameObject()->SetActive(false);
  ui::CreateText(root, "dup", "shown");

  // Entries are keyed by object name, so the two "dup" objects share one; inactive objects are
  // listed too.
  const Json d = UiDump(scene);
  EXPECT_EQ(d["enterMotoButton"]["active"], false);
  EXPECT_EQ(d["enterMotoButton"]["text"], "enterMotoButton") << "a button shows its label";
  EXPECT_EQ(d["moneyText"]["text"], "R$ 1.500,00");
  EXPECT_EQ(d["moneyText"]["active"], true);
  EXPECT_EQ(d["lowQuality"]["isOn"], true);
  EXPECT_EQ(d["dup"]["text"], "shown");
  EXPECT_TRUE(d.contains("Canvas"));
  EXPECT_FALSE(d["Canvas"].contains("text"));
}

}  // namespace
}  // namespace rs
