// The phone's draws over many seeded runs: the bet's faces come up 30 / 30 / 40 %, and an
// opened delivery app lists 8 to 11 offers, each size a quarter of the time. Bounds are six
// standard deviations wide: a correct draw fails them about once in half a billion runs.

#include <array>
#include <cmath>

#include "core/random.h"
#include "phone/phone_rules.h"
#include "phone_session.h"

namespace rs::testing_game {
namespace {

using PhoneOdds = PhoneSessionTest;

double SixSigma(int n, double p) {
  return 6.0 * std::sqrt(n * p * (1.0 - p));
}

TEST_F(PhoneOdds, TheDrawFavoursEightTimesFortyPercent) {
  Random::Seed(20261225);
  constexpr int kDraws = 100000;
  std::array<int, 9> seen{};
  for (int i = 0; i < kDraws; ++i)
    ++seen[size_t(FaceMultiplier(phone->GetFinalValueByProbability()))];
  const std::pair<int, double> odds[] = {{2, 0.3}, {3, 0.3}, {8, 0.4}};
  int total = 0;
  for (const auto& [m, p] : odds) {
    EXPECT_NEAR(seen[size_t(m)], kDraws * p, SixSigma(kDraws, p)) << m << "X";
    total += seen[size_t(m)];
  }
  EXPECT_EQ(total, kDraws);
}

TEST_F(PhoneOdds, TheOfferListHoldsEightToElevenEntries) {
  Random::Seed(7);
  constexpr int kOpenings = 2000;
  std::array<int, 12> sizes{};
  const std::string lastName = phone->NamesFict.back(), lastAddress = phone->EndFict.back();
  int lastDrawn = 0;
  for (int i = 0; i < kOpenings; ++i) {
    phone->ToggleZiri();
    const size_t n = phone->instanciedCarrers.size();
    ASSERT_GE(n, 8u);
    ASSERT_LE(n, 11u);
    ++sizes[n];
    for (GameObject* entry : phone->instanciedCarrers) {
      const std::string name = entry->Find("Name")->GetComponent<Text>()->text;
      const std::string local = entry->Find("Local")->GetComponent<Text>()->text;
      if (name.ends_with(lastName) || local == lastAddress) ++lastDrawn;
    }
    while (!phone->instanciedCarrers.empty()) phone->RemoveCarrers();
    phone->ziriMenu->SetActive(false);
    if (i % 100 == 99) Step();  // the removed rows go at the end of a frame
  }
  for (int n = 8; n <= 11; ++n)
    EXPECT_NEAR(sizes[size_t(n)], kOpenings / 4.0, SixSigma(kOpenings, 0.25)) << n;
  EXPECT_EQ(lastDrawn, 0);  // the last name and address of each list are never drawn
}

}  // namespace
}  // namespace rs::testing_game
