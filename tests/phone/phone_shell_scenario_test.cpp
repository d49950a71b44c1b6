// The phone's shell in the play scene: the button as "back", the slide, the clock, and the
// notification banner peeking over the closed phone.

#include <cmath>

#include "phone/phone_rules.h"
#include "phone_session.h"

namespace rs::testing_game {
namespace {

using PhoneShell = PhoneSessionTest;

float Height(const Cellphone& p) {
  return p.cellObj->anchoredPosition.y;
}

TEST_F(PhoneShell, ButtonClosesTheAppOnTopThenThePhone) {
  EXPECT_FALSE(phone->inCell);
  Tap("phoneButton");
  EXPECT_TRUE(phone->inCell);
  Tap("appZiri");
  Tap("appRivOded");  // the bank opens over the delivery app
  EXPECT_EQ(phone->OpenApp(), "ziri");
  const std::pair<const char*, bool> presses[] = {
      {"rivoded", true},  // delivery closed, bank still showing
      {"", true},         // bank closed, phone still open
      {"", false},        // phone closed
  };
  for (const auto& [app, open] : presses) {
    Tap("phoneButton");
    EXPECT_EQ(phone->OpenApp(), app);
    EXPECT_EQ(phone->inCell, open);
  }
}

TEST_F(PhoneShell, SlidesTowardsEachHeightWithoutSnapping) {
  EXPECT_NEAR(Height(*phone), kPhoneClosedHeight, 1.0f);
  Tap("phoneButton");
  Step();
  // One frame moves a tenth of the way (6/s at 60 frames a second): no snap.
  EXPECT_NEAR(Height(*phone), kPhoneClosedHeight + 0.1f * (kPhoneOpenHeight - kPhoneClosedHeight),
              0.5f);
  Run(2.0f);
  EXPECT_NEAR(Height(*phone), kPhoneOpenHeight, 1.0f);
  Tap("phoneButton");
  Run(2.0f);
  EXPECT_NEAR(Height(*phone), kPhoneClosedHeight, 1.0f);
}

TEST_F(PhoneShell, ClockIsWrittenOnlyWhileOpen) {
  Tap("phoneButton");
  Step();
  EXPECT_EQ(phone->Hora->text, "09:05");
  Tap("phoneButton");
  phone->clock = [] { return LocalClock{21, 47}; };
  Run(0.5f);
  EXPECT_EQ(phone->Hora->text, "09:05");
  Tap("phoneButton");
  Step();
  EXPECT_EQ(phone->Hora->text, "21:47");
}

TEST_F(PhoneShell, NotificationPeeksOverTheClosedPhoneFor3Point9Seconds) {
  phone->Notify("primeira");
  EXPECT_TRUE(phone->inSemiCell);
  EXPECT_TRUE(Shown("notify"));
  EXPECT_EQ(TextOf("notifyText"), "primeira");
  Run(2.0f);
  EXPECT_NEAR(Height(*phone), kPhonePeekHeight, 5.0f);
  // A second banner replaces the text, but the first one's end still takes it down.
  phone->Notify("segunda");
  EXPECT_EQ(TextOf("notifyText"), "segunda");
  Run(1.85f);  // 3.85 s after the first
  EXPECT_TRUE(phone->inSemiCell);
  Run(0.1f);
  EXPECT_FALSE(phone->inSemiCell);
  EXPECT_FALSE(Shown("notify"));
  Run(2.0f);
  EXPECT_NEAR(Height(*phone), kPhoneClosedHeight, 5.0f);
  EXPECT_EQ(NotificationRecord::Get().shown, (std::vector<std::string>{"primeira", "segunda"}));
}

}  // namespace
}  // namespace rs::testing_game
