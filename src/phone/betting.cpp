// The bank app shows the balance; the betting app takes a stake on 2x, 3x or 8x, spins the
// faces for about 3.3 s and draws one with fixed odds (30 / 30 / 40 %). A matching draw
// gives the stake back with stake x multiplier on top; any other loses the stake, which is
// taken when the bet is placed.

#include <limits>

#include "ads/monetization_manager.h"
#include "core/money.h"
#include "core/random.h"
#include "phone/cellphone.h"
#include "phone/phone_rules.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace rs {

void Cellphone::StartRivOded() {
  if (!rivodedMenu->activeSelf()) rivodedMenu->SetActive(true);
  // Written when the app opens; it does not follow the balance while the panel stays open.
  saldoText->text = "R$" + FormatMoney(KeyValueStore::Get().GetInt("Money", 0));
}

void Cellphone::StartDovir() {
  if (!dovirMenu->activeSelf()) dovirMenu->SetActive(true);
}

void Cellphone::SelectApost(int value) {
  if (inApost) return;
  apostSelected = value;
  yourApost->text = "Sua aposta: " + std::to_string(value) + "X";
}

void Cellphone::Apost() {
  if (inApost) return;
  // Empty, not a whole number, or past 32 bits: nothing happens at all.
  const std::optional<int32_t> stake = ParseStake(ifDovir->text());
  if (!stake) return;
  KeyValueStore& store = KeyValueStore::Get();
  const int32_t balance = store.GetInt("Money", 0);
  if (balance < *stake) {
    Notify("Você não tem dinheiro suficiente.");
    return;
  }
  inApost = true;
  store.SetInt("Money", balance - *stake);
  StartRoutine(Draw(*stake));
}

Routine Cellphone::Draw(int32_t stake) {
  // Single precision on purpose: ten steps of 0.3 add up to 2.9999998, so the spin shows
  // eleven faces over about 3.3 s.
  const float duration = 3.0f, interval = 0.3f;
  float elapsed = 0.0f;
  while (elapsed < duration) {
    SortedApost->text = values[size_t(Random::Range(0, int(values.size()) - 1))];
    co_await WaitSeconds(interval);
    elapsed += interval;
  }
  const std::string face = GetFinalValueByProbability();
  SortedApost->text = face;
  if (FaceMultiplier(face) == apostSelected)
    RewardPlayer(stake);
  else
    Notify("Você perdeu R$" + FormatMoney(stake) + ".");
  inApost = false;
}

void Cellphone::RewardPlayer(int32_t stake) {
  const int64_t winnings = int64_t(stake) * apostSelected;
  KeyValueStore& store = KeyValueStore::Get();
  store.SetInt("Money", AddMoneyClamped(store.GetInt("Money", 0), winnings + stake));
  Notify("Você ganhou R$" + FormatMoney(winnings) + "!");
  if (BigWin(stake, apostSelected) || Random::Range(1, 100) > 90)
    if (MonetizationManager* ads = MonetizationManager::instance) ads->ShowInterstitialAd("load");
}

std::string Cellphone::GetFinalValueByProbability() const {
  return FaceForRoll(Random::Range(1, 100));
}

}  // namespace rs
