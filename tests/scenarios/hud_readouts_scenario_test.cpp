// The readouts of the riding HUD. The speed dial shows the speed label's figure and gear as
// they change, and nothing on foot. The balance: a wheelie that lands pays, and the readout by
// the speed dial counts up from the old balance to the stored one within a second or so,
// showing the gain above it for a moment; money spent shows at once. The readout never
// writes the money.

#include <gtest/gtest.h>

#include <string>

#include "bike/moto_controller.h"
#include "controls/mobile_controller.h"
#include "core/money.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "support/game_session_test.h"
#include "world/prefabs/bike/bike_prefab.h"
#include "world/prefabs/hud/hud_readouts.h"

namespace rs {
namespace {

class HudReadoutsScenario : public testing_game::GameSessionTest {
 protected:
  MotoController& Ridden() {
    MotoController* m = BikeOwning(*Scene::Active(), MobileController::instance->bikeInputs);
    if (!m) throw std::runtime_error("no ridden bike");
    return *m;
  }
  // A label by name, shown or not.
  Text& Shown(const std::string& name) {
    for (GameObject* o : Scene::Active()->objects())
      if (o->name() == name && o->GetComponent<Text>()) return *o->GetComponent<Text>();
    throw std::runtime_error("no label " + name);
  }
  static std::string Reais(int64_t v) { return "R$ " + FormatMoney(v); }
  static int Money() { return KeyValueStore::Get().GetInt("Money", 0); }
  hud::MoneyReadout& Readout() {
    return *Scene::Active()->FindObject("moneyReadout")->GetComponent<hud::MoneyReadout>();
  }
};

TEST_F(HudReadoutsScenario, ALandedWheelieCountsTheReadoutUpToTheStoredBalance) {
  const int before = Money();
  EXPECT_EQ(Shown("hudMoney").text, Reais(before));
  EXPECT_FALSE(Shown("hudMoneyGain").gameObject()->activeInHierarchy());

  // Ride up, lift the front and hold it a couple of seconds, then let it down.
  ASSERT_EQ(Automation().tap("engineButton"), "");
  ASSERT_TRUE(RunUntil([&] { return Ridden().statusEngine; }, 3.0f));
  ASSERT_EQ(Automation().press("forward", true), "");
  ASSERT_TRUE(RunUntil([&] { return Ridden().speed >= 20.0f; }, 12.0f));
  ASSERT_EQ(Automation().joystick(0.0f, -1.0f), "");
  ASSERT_TRUE(RunUntil([&] { return Ridden().isOnWheelie; }, 3.0f));
  for (int i = 0; i < 150 && Ridden().isOnWheelie; ++i) {
    // Pull under 30 degrees, ease off over it, so the wheelie lasts.
    const float angle = -Ridden().wheelieInclination;
    ASSERT_EQ(Automation().joystick(0.0f, angle > 30.0f ? 0.0f : -1.0f), "");
    Step();
  }
  ASSERT_EQ(Automation().joystick(0.0f, 0.0f), "");
  ASSERT_EQ(Automation().press("forward", false), "");
  ASSERT_TRUE(RunUntil([&] { return Money() > before; }, 6.0f)) << "the wheelie paid nothing";
  Step();
  const int paid = Money();

  // The readout starts from the old balance and climbs, never past the stored sum.
  const hud::MoneyReadout& readout = Readout();
  EXPECT_LT(readout.shown(), paid) << "it counts up rather than jumping";
  EXPECT_EQ(Shown("hudMoneyGain").text, "+" + Reais(paid - before));
  EXPECT_TRUE(Shown("hudMoneyGain").gameObject()->activeInHierarchy());
  int64_t last = readout.shown();
  bool reached = false;
  for (float t = 0.0f; t < 2.0f && !reached; t += testing_game::kFrame) {
    Step();
    EXPECT_GE(readout.shown(), last);
    EXPECT_LE(readout.shown(), paid);
    last = readout.shown();
    reached = readout.shown() == paid;
  }
  EXPECT_TRUE(reached) << "still at " << last << " of " << paid;
  EXPECT_EQ(Shown("hudMoney").text, Reais(paid));
  EXPECT_EQ(Money(), paid) << "the readout only reads the money";
  // The gain goes once it has been seen.
  Run(2.5f);
  EXPECT_FALSE(Shown("hudMoneyGain").gameObject()->activeInHierarchy());
}

TEST_F(HudReadoutsScenario, MoneySpentShowsAtOnceAndAPayCountsOnFromThere) {
  KeyValueStore::Get().SetInt("Money", 5000);
  Run(2.0f);
  ASSERT_EQ(Shown("hudMoney").text, Reais(5000));
  // A stake or a purchase: the next frame shows the new balance, no count down.
  KeyValueStore::Get().SetInt("Money", 1200);
  Step();
  EXPECT_EQ(Shown("hudMoney").text, Reais(1200));
  // A pay straight after counts from the lower sum.
  KeyValueStore::Get().SetInt("Money", 1500);
  Step();
  EXPECT_GE(Readout().shown(), 1200);
  EXPECT_LT(Readout().shown(), 1500);
  EXPECT_EQ(Shown("hudMoneyGain").text, "+" + Reais(300));
  Run(1.5f);
  EXPECT_EQ(Shown("hudMoney").text, Reais(1500));
}

TEST_F(HudReadoutsScenario, TheDialShowsTheSpeedLabelsFigureAndGearAndNothingOnFoot) {
  Text& label = *MobileController::instance->speedoMeter;
  ASSERT_EQ(Automation().tap("engineButton"), "");
  ASSERT_TRUE(RunUntil([&] { return Ridden().statusEngine; }, 3.0f));
  Step();
  EXPECT_EQ(label.text, "0 (N)");
  EXPECT_EQ(Shown("speedDigits").text, "0");
  EXPECT_EQ(Shown("gearText").text, "N");
  ASSERT_EQ(Automation().press("forward", true), "");
  ASSERT_TRUE(RunUntil([&] { return Ridden().speed >= 15.0f && Ridden().currGear >= 1; }, 12.0f));
  Step();  // the dial reads the label the frame after it changed
  const std::string text = label.text;
  const size_t open = text.find(" (");
  ASSERT_NE(open, std::string::npos) << text;
  EXPECT_EQ(Shown("speedDigits").text, text.substr(0, open));
  EXPECT_EQ(Shown("gearText").text, text.substr(open + 2, text.size() - open - 3));
  EXPECT_TRUE(Shown("gearText").gameObject()->activeInHierarchy());
  ASSERT_EQ(Automation().press("forward", false), "");
  // Stop and get off: no figure and no badge.
  ASSERT_EQ(Automation().press("backward", true), "");
  ASSERT_TRUE(RunUntil([&] { return Ridden().speed < 1.0f; }, 10.0f));
  ASSERT_EQ(Automation().press("backward", false), "");
  Run(0.5f);
  ASSERT_EQ(Automation().tap("exitMotoButton"), "");
  ASSERT_TRUE(RunUntil([&] { return label.text.empty(); }, 6.0f)) << label.text;
  Step();
  EXPECT_EQ(Shown("speedDigits").text, "");
  EXPECT_FALSE(Shown("gearText").gameObject()->activeInHierarchy());
}

// The readout writes its figures without allocating by learning the locale's marks; in every
// locale, those it can follow and those it leaves to the money format, it writes what the
// money format writes.
TEST(HudReadoutsMoneyText, WritesWhatTheMoneyFormatWritesInEveryLocale) {
  const std::string before = MoneyLocaleTag();
  for (const char* tag : {"pt-BR", "en-US", "fr-FR", "de-CH", "es-ES", "en-IN"}) {
    SetMoneyLocale(tag);
    hud::MoneyText text;
    text.Learn();
    const std::string t = tag;
    if (t == "pt-BR" || t == "en-US") {
      EXPECT_TRUE(text.writesItself()) << tag;
    }
    for (int64_t v : {int64_t(0), int64_t(5), int64_t(999), int64_t(1000), int64_t(12345),
                      int64_t(1500000), int64_t(2147483647)}) {
      std::string out = "old text";
      text.Write(v, out, "R$ ");
      EXPECT_EQ(out, "R$ " + FormatMoney(v)) << tag << " " << v;
    }
  }
  SetMoneyLocale(before);
}

}  // namespace
}  // namespace rs
