// The bank and the betting apps in the play scene with a fixed seed.

#include "core/money.h"
#include "phone_session.h"

namespace rs::testing_game {
namespace {

class Betting : public PhoneSessionTest {
 protected:
  // Opens the betting app, types the stake and picks the multiplier.
  void Prepare(const std::string& stake, int multiplier) {
    Tap("phoneButton");
    Tap("appDovir");
    phone->ifDovir->SetText(stake);
    Tap("apost" + std::to_string(multiplier));
  }
};

TEST_F(Betting, BankShowsTheBalanceWhenOpened) {
  SetMoney(1500);
  Tap("phoneButton");
  Tap("appRivOded");
  EXPECT_EQ(TextOf("saldoText"), "R$" + FormatMoney(1500));
  EXPECT_EQ(TextOf("saldoText").rfind("R$1", 0), 0u);
  // It keeps what it showed until opened again.
  SetMoney(20);
  Run(0.2f);
  EXPECT_EQ(TextOf("saldoText"), "R$" + FormatMoney(1500));
  Tap("phoneButton");
  Tap("appRivOded");
  EXPECT_EQ(TextOf("saldoText"), "R$" + FormatMoney(20));
}

TEST_F(Betting, TheWholeBalanceIsAcceptedAndTakenForTheSpin) {
  SetMoney(500);
  Prepare("500", 3);
  EXPECT_EQ(TextOf("yourApost"), "Sua aposta: 3X");
  Tap("apostButton");
  EXPECT_TRUE(phone->inApost);
  EXPECT_EQ(Money(), 0);
  Run(1.0f);
  EXPECT_EQ(Money(), 0);
}

TEST_F(Betting, TheSpinShowsElevenFacesOverAboutThreePointThreeSeconds) {
  SetMoney(100);
  Prepare("10", 2);
  // One face to draw from, wiped after each frame: every face the spin shows is seen once.
  phone->values = {"?"};
  Tap("apostButton");
  int faces = 0;
  float spin = 0.0f;
  while (phone->inApost && spin < 5.0f) {
    if (phone->SortedApost->text == "?") ++faces;
    phone->SortedApost->text.clear();
    Step();
    spin += kFrame;
  }
  EXPECT_EQ(faces, 11);
  EXPECT_NEAR(spin, 3.3f, 2.5f * kFrame);
  const std::string face = phone->SortedApost->text;
  EXPECT_TRUE(face == "2X" || face == "3X" || face == "8X") << face;
}

TEST_F(Betting, NothingChangesDuringADraw) {
  SetMoney(10000);
  Prepare("1000", 8);
  Tap("apostButton");
  Run(1.0f);
  Tap("apost3");
  Tap("apostButton");
  EXPECT_EQ(phone->apostSelected, 8);
  EXPECT_EQ(TextOf("yourApost"), "Sua aposta: 8X");
  EXPECT_EQ(Money(), 9000);  // one stake taken, not two
}

TEST_F(Betting, AStakeThatIsNotAWholeNumberChangesNothing) {
  SetMoney(10000);
  Prepare("", 2);
  const char* stakes[] = {"abc", "", "4294967295"};
  for (const char* typed : stakes) {
    phone->ifDovir->SetText("");
    phone->ifDovir->Type(typed);  // the field takes digits only: "abc" leaves it empty
    Tap("apostButton");
    Run(0.1f);
    EXPECT_FALSE(phone->inApost) << typed;
    EXPECT_EQ(Money(), 10000) << typed;
    EXPECT_TRUE(NotificationRecord::Get().shown.empty()) << typed;
  }
}

TEST_F(Betting, AStakeAboveTheBalanceIsRefused) {
  SetMoney(999);
  Prepare("1000", 2);
  Tap("apostButton");
  EXPECT_FALSE(phone->inApost);
  EXPECT_EQ(Money(), 999);
  EXPECT_EQ(Count("Você não tem dinheiro suficiente."), 1);
}

TEST_F(Betting, AThousandOnEightTimesWinsToEighteenThousandOrLosesToNine) {
  // Bet after bet from 10,000 until one wins; the seed is fixed, and each bet wins with 40 %.
  const std::string win = "Você ganhou R$" + FormatMoney(8000) + "!";
  const std::string loss = "Você perdeu R$" + FormatMoney(1000) + ".";
  Prepare("1000", 8);
  int wins = 0;
  for (int bet = 0; bet < 25 && wins == 0; ++bet) {
    SetMoney(10000);
    NotificationRecord::Get().Clear();
    Tap("apostButton");
    EXPECT_EQ(Money(), 9000);
    ASSERT_TRUE(RunUntil([&] { return !phone->inApost; }, 4.0f));
    if (phone->SortedApost->text == "8X") {
      ++wins;
      EXPECT_EQ(Money(), 18000);
      EXPECT_EQ(Count(win), 1);
    } else {
      EXPECT_EQ(Money(), 9000);
      EXPECT_EQ(Count(loss), 1);
    }
  }
  EXPECT_EQ(wins, 1);
}

}  // namespace
}  // namespace rs::testing_game
