// The delivery app: a paid job. Starting the service marks a destination in the town and on
// the minimap with a route to it; reaching it (on foot or riding, within 2 m in three
// dimensions) pays five reais per metre of straight line from where the delivery started,
// sometimes offers an ad bonus, and marks the next one. The offer list is for show only.

#include <cmath>

#include "ads/monetization_manager.h"
#include "character/third_person_controller.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/random.h"
#include "phone/cellphone.h"
#include "phone/phone_rules.h"
#include "platform/minimap.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace rs {

namespace {

// A missing child is treated as broken scene data and throws; a child without a Text component is
// left as it is.
void SetLabel(GameObject* entry, const char* child, const std::string& text) {
  GameObject* node = entry->Find(child);
  if (!node) throw MissingReference(std::string("an offer without a \"") + child + "\" child");
  if (Text* label = node->GetComponent<Text>()) label->text = text;
}

void ShowBag(bool shown) {
  if (ThirdPersonController* rider = ThirdPersonController::instance)
    if (rider->bag) rider->bag->SetActive(shown);
}

Minimap* RouteDisplay(const Component& c) {
  return c.gameObject()->scene()->FindObjectOfType<Minimap>(true);
}

// The clamp keeps a payment near the 32-bit limit from turning the balance negative.
void AddMoney(int64_t amount) {
  KeyValueStore& store = KeyValueStore::Get();
  store.SetInt("Money", AddMoneyClamped(store.GetInt("Money", 0), amount));
}

}  // namespace

// There is no separate running flag: the two markers being active is the state. NewPos switches
// them on and CloseZiri switches them off, so hiding either one elsewhere would also stop arrivals
// from paying.
bool Cellphone::ServiceRunning() const {
  return markerZiri && blipZiri && markerZiri->activeSelf() && blipZiri->activeSelf();
}

// Despite the name this opens the panel and never closes it; closing goes through ToggleCellPhone.
void Cellphone::ToggleZiri() {
  if (ziriMenu->activeSelf()) return;
  ziriMenu->SetActive(true);
  // Offers left from an earlier opening are kept, so a new list is built only once RemoveCarrers
  // has emptied the old one.
  if (!instanciedCarrers.empty()) return;
  if (NamesFict.empty() || EndFict.empty())
    throw MissingReference("the delivery app has no names or addresses");
  Scene& scene = *gameObject()->scene();
  const int n = Random::Range(8, 11);
  for (int i = 0; i < n; ++i) {
    GameObject* entry = scene.Instantiate(carrerTemplate.get(), ziriContainer->transform());
    entry->SetActive(true);
    // The last name and the last address of each list are never drawn.
    const int name = Random::Range(0, int(NamesFict.size()) - 2);
    SetLabel(
        entry, "Name",
        std::to_string(Random::Range(1000, 9990)) + " - " + NamesFict[size_t(std::max(name, 0))]);
    // With a single address the upper bound is -1; the max below keeps a negative draw from
    // becoming a huge index.
    const int address = Random::Range(0, int(EndFict.size()) - 2);
    SetLabel(entry, "Local", EndFict[size_t(std::max(address, 0))]);
    entry->SetName("Carrer" + std::to_string(i));
    instanciedCarrers.push_back(entry);
  }
}

// Takes one random offer off the list. NewPos calls it for each new destination, so the list
// shrinks as deliveries go on; an empty list is fine.
void Cellphone::RemoveCarrers() {
  if (instanciedCarrers.empty()) return;
  const int i = Random::Range(0, int(instanciedCarrers.size()) - 1);
  if (GameObject* entry = instanciedCarrers[size_t(i)]) gameObject()->scene()->Destroy(entry);
  instanciedCarrers.erase(instanciedCarrers.begin() + i);
}

// The destination check comes first, so a throw leaves the controls, the bag and the banner
// untouched.
void Cellphone::StartZiri() {
  if (positions.empty()) throw MissingReference("the delivery app has no destinations");
  initi->SetActive(false);
  finil->SetActive(true);
  // Before Update has found the character, the phone's own position stands in as the starting
  // point.
  lastPos = Player ? Player->transform()->position() : transform()->position();
  Notify("Serviço iniciado!");
  ShowBag(true);
  NewPos(lastPos);
}

void Cellphone::NewPos(Vec3 origin) {
  RemoveCarrers();
  lastPos = origin;
  const int count = int(positions.size());
  // Redraws while the destination coincides with the origin (closer than 1e-5 m, compared
  // squared). At most count draws are made, so a list with one place can't loop forever; the last
  // draw then stands.
  for (int draws = 0; draws < count;) {
    nextPos = positions[size_t(Random::Range(0, count - 1))];
    ++draws;
    const Vec3 d = nextPos - lastPos;
    if (glm::dot(d, d) >= 1e-10f) break;
  }
  blipZiri->SetActive(true);
  markerZiri->SetActive(true);
  blipZiri->transform()->SetPosition({nextPos.x, 15.0f, nextPos.z});
  markerZiri->transform()->SetPosition(nextPos);
  if (Minimap* map = RouteDisplay(*this)) {
    map->SetDestination(markerZiri->transform());
    map->StartRoute();
  }
  // Fixed here, when the leg starts, so detours don't change the pay. From (0, 0, 0) to (30, 0,
  // 40) is 50 m, which pays 5 x 50 = R$250.
  money = RoundHalfEven(double(glm::length(nextPos - lastPos)));
}

void Cellphone::CheckArrival() {
  if (!ServiceRunning()) return;
  if (glm::length(Player->transform()->position() - nextPos) >= kArrivalDistance) return;
  // Must be read before NewPos, which overwrites money with the next leg's length.
  const int64_t pay = int64_t(kDeliveryPayFactor) * money;
  AddMoney(pay);
  Notify("Entrega finalizada (R$" + FormatMoney(pay) + ")");
  if (Random::Range(0, 3) == 0)
    if (MonetizationManager* ads = MonetizationManager::instance) ads->ShowInterstitialAd("Bonus");
  // The next leg is measured from the destination just reached, not from where the player stands
  // inside the 2 m radius.
  NewPos(nextPos);
}

void Cellphone::BonusZiri() {
  AddMoney(kDeliveryBonus);
  Notify("Bonus de R$500,00 pelo AD!");
}

// Hiding both markers is what ends the job, since ServiceRunning then turns false. The offers
// still listed stay for the next opening.
void Cellphone::CloseZiri() {
  blipZiri->SetActive(false);
  markerZiri->SetActive(false);
  initi->SetActive(true);
  finil->SetActive(false);
  ShowBag(false);
  Notify("Serviço finalizado!");
  if (Minimap* map = RouteDisplay(*this)) map->StopRoute();
}

}  // namespace rs
