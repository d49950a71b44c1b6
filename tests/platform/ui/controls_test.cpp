/*
 * Drives toggles, an input field, a vertical list and a slider through simulated touches, fed text
 * and direct calls, then checks their state and the events they raised. Listeners append to local
 * vectors, so the tests check the order and number of notifications as well as final values.
 * Layout positions are in canvas units with y up, while touches are in screen pixels. Where no
 * frame runs, a test calls LateUpdate or LayoutNow itself before reading what those steps produce.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace rs {
namespace {

// Three toggles share one group, with toggle 0 on at the start of each test.
class ToggleTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    group = root->AddChild("group")->AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      // Centres are 200 units apart (y = 200, 400, 600) and each toggle is 64 high, so a tap can
      // land on just one.
      Toggle* t = ui::CreateToggle(root, "t" + std::to_string(i), "option", group);
      t->GetComponent<RectTransform>()->Place(Vec2(0.0f), Vec2(300, 200 + 200 * i), Vec2(360, 64));
      t->onValueChanged.AddListener(
          [this, i](bool on) { changes.push_back(std::to_string(i) + (on ? " on" : " off")); });
      toggles.push_back(t);
    }
    // The false keeps the listeners quiet; otherwise "0 on" would already be in changes when a
    // test starts.
    toggles[0]->SetIsOn(true, false);
  }
  void Tap(Toggle* t) {
    Touch(1, TouchPhase::Began, CentreOf(t));
    Touch(1, TouchPhase::Ended, CentreOf(t));
  }
  std::vector<bool> States() const {
    std::vector<bool> s;
    for (const Toggle* t : toggles) s.push_back(t->isOn());
    return s;
  }
  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
};

TEST_F(ToggleTest, OneOfAGroupIsOnAndTappingTheOnOneKeepsIt) {
  Tap(toggles[2]);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  // The toggle that loses its place reports before the one that gains it.
  EXPECT_EQ(changes, (std::vector<std::string>{"0 off", "2 on"}));
  EXPECT_EQ(group->ActiveToggle(), toggles[2]);
  EXPECT_TRUE(toggles[2]->graphic->gameObject()->activeSelf());
  EXPECT_FALSE(toggles[0]->graphic->gameObject()->activeSelf());

  changes.clear();
  // With allowSwitchOff still false, tapping the toggle that is on changes nothing and notifies
  // nobody.
  Tap(toggles[2]);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(changes.empty());

  group->allowSwitchOff = true;
  Tap(toggles[2]);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(group->ActiveToggle(), nullptr);

  // Set from code, the group still keeps only one on.
  toggles[1]->SetIsOn(true);
  // allowSwitchOff is still true here: it permits none on, but never two.
  toggles[0]->SetIsOn(true);
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
}

TEST_F(ToggleTest, ATogglewithoutAGroupFlipsOnEachTap) {
  Toggle* free = ui::CreateToggle(root, "free", "alone");
  // Placed well away from the group's column at x = 300, so its taps cannot reach those toggles.
  free->GetComponent<RectTransform>()->Place(Vec2(0.0f), Vec2(1400, 800), Vec2(360, 64));
  Tap(free);
  EXPECT_TRUE(free->isOn());
  Tap(free);
  EXPECT_FALSE(free->isOn());
  EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
}

TEST_F(UiTest, TheIntegerFieldTakesDigitsOnly) {
  InputField* f = ui::CreateInputField(root, "ifDovir", "Valor");
  f->characterLimit = 5;
  std::vector<std::string> values;
  f->onValueChanged.AddListener([&](const std::string& v) { values.push_back(v); });

  struct Case {
    const char* text;
    bool accepted;
  };
  // SetText takes or refuses a text whole: "12a" is not trimmed to "12". Empty text is accepted,
  // and the limit of 5 separates "99999" from "100000".
  const Case cases[] = {{"150", true},   {"", true},       {"abc", false}, {"12a", false},
                        {"-5", false},   {"1.5", false},   {" 7", false},  {"12º", false},
                        {"99999", true}, {"100000", false}};
  for (const Case& c : cases) {
    // A refused text must leave the previous one: after "" is accepted, "abc" still leaves "".
    const std::string before = f->text();
    EXPECT_EQ(f->SetText(c.text), c.accepted) << c.text;
    EXPECT_EQ(f->text(), c.accepted ? std::string(c.text) : before) << c.text;
  }
  // Refused texts raise no event, so ten calls give three values.
  EXPECT_EQ(values, (std::vector<std::string>{"150", "", "99999"}));

  // Typing drops what is not a digit and stops at the limit; the text label follows.
  ASSERT_TRUE(f->SetText(""));
  // Unlike SetText, Type filters character by character. "1a2-ç3" leaves "123", then "4567" finds
  // room for two more digits and gives "12345". The field was emptied first because "99999"
  // already filled it.
  f->Type("1a2-ç3");
  EXPECT_EQ(f->text(), "123");
  f->Type("4567");
  EXPECT_EQ(f->text(), "12345");
  f->Backspace();
  EXPECT_EQ(f->text(), "1234");
  // The label is compared after LateUpdate, called by hand since no frame runs here.
  f->LateUpdate();
  EXPECT_EQ(f->textComponent->text, "1234");
  EXPECT_FALSE(f->placeholder->gameObject()->activeSelf());
}

TEST_F(UiTest, AFocusedFieldTakesTheFramesTypedTextAndReturnEndsTheEdit) {
  InputField* f = ui::CreateInputField(root, "field", "0");
  f->GetComponent<RectTransform>()->Place(Vec2(0.5f), Vec2(0.0f), Vec2(400, 80));
  std::vector<std::string> ended;
  f->onEndEdit.AddListener([&](const std::string& v) { ended.push_back(v); });
  // Text fed while nothing is focused is dropped, not kept for later: the final text is "42", not
  // "542".
  Input::FeedText("5");
  Frame();
  EXPECT_EQ(f->text(), "") << "not focused yet";
  Touch(1, TouchPhase::Began, CentreOf(f));
  Touch(1, TouchPhase::Ended, CentreOf(f));
  ASSERT_TRUE(f->isFocused());
  Input::FeedText("4x2");
  Frame();
  // Return comes a frame after the text, and the edit ends once with the filtered value.
  Input::FeedKey("return", true);
  Frame();
  EXPECT_EQ(f->text(), "42");
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"42"}));
}

TEST_F(UiTest, AVerticalListStacksItsActiveChildrenFromTheTop) {
  VerticalLayoutGroup* list = ui::CreateVerticalList(root, "list", 10.0f);
  RectTransform* lrt = list->GetComponent<RectTransform>();
  lrt->Place(Vec2(0.5f), Vec2(0.0f), Vec2(400, 0));
  list->paddingTop = 20;
  list->paddingBottom = 5;
  list->fitContentHeight = true;
  std::vector<RectTransform*> rows;
  for (float h : {100.0f, 50.0f, 80.0f}) {
    RectTransform* r = ui::CreateImage(list->gameObject(), "row")->GetComponent<RectTransform>();
    // The width of 123 is a decoy that the layout must replace with the list's 400.
    r->sizeDelta = Vec2(123, h);
    rows.push_back(r);
  }
  // A hidden row takes up neither its height nor a gap.
  rows[1]->gameObject()->SetActive(false);
  list->LayoutNow();
  // Height: 20 + 100 + 10 + 80 + 5 = 215; top edge at 540 + 107.5 in canvas units.
  EXPECT_FLOAT_EQ(lrt->sizeDelta.y, 215.0f);
  const float top = 540.0f + 107.5f;
  const UiRect r0 = rows[0]->canvasRect(), r2 = rows[2]->canvasRect();
  // Canvas y runs up, so y + h is the top edge.
  EXPECT_FLOAT_EQ(r0.y + r0.h, top - 20);
  EXPECT_FLOAT_EQ(r0.h, 100);
  EXPECT_FLOAT_EQ(r2.y + r2.h, top - 20 - 100 - 10);
  EXPECT_FLOAT_EQ(r2.h, 80);
  EXPECT_FLOAT_EQ(r0.w, 400) << "children span the list's width";
  // The list is centred on 960 and 400 wide: 960 - 200 = 760.
  EXPECT_FLOAT_EQ(r0.x, 760);

  // A child shown again takes its place back between the others.
  rows[1]->gameObject()->SetActive(true);
  list->LayoutNow();
  // The list grows to 275 about its centre, so its top edge rises to 540 + 137.5.
  EXPECT_FLOAT_EQ(lrt->sizeDelta.y, 275.0f);
  EXPECT_FLOAT_EQ(rows[2]->canvasRect().y + rows[2]->canvasRect().h,
                  677.5f - 20 - 100 - 10 - 50 - 10);
}

TEST_F(UiTest, TheSliderFollowsTheFingerWithinItsRange) {
  Slider* s = ui::CreateSlider(root, "focusSlider", 0.0f, 10.0f, 2.0f);
  RectTransform* rt = s->GetComponent<RectTransform>();
  rt->Place(Vec2(0.5f), Vec2(0.0f), Vec2(600, 60));
  std::vector<float> values;
  s->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  const UiRect r = rt->screenRect();
  // Pressing alone sets the value, from where the finger is along the rectangle: 0.25 of the range
  // 0 to 10 is 2.5.
  Touch(1, TouchPhase::Began, Vec2(r.x + r.w * 0.25f, r.center().y));
  EXPECT_FLOAT_EQ(s->value(), 2.5f);
  Touch(1, TouchPhase::Moved, Vec2(r.x + r.w * 3.0f, r.center().y));  // far past the end
  EXPECT_FLOAT_EQ(s->value(), 10.0f);
  // Lifting far from the slider neither moves it nor adds a third value.
  Touch(1, TouchPhase::Ended, Vec2(0, 0));
  EXPECT_EQ(values, (std::vector<float>{2.5f, 10.0f}));
  // The handle's anchor is the value as a fraction of the range: 10 / 10 = 1.
  EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 1.0f);
  s->wholeNumbers = true;
  s->SetValue(4.5f);
  EXPECT_FLOAT_EQ(s->value(), 4.0f) << "halves go to the even neighbour";
}

}  // namespace
}  // namespace rs
