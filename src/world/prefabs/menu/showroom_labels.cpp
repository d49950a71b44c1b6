/*
 * Polls the main menu every frame and rewrites the name plates only when the shown bike, its
 * stored state or the shown car differs from what was last drawn. Start builds the store keys that
 * Update reads, so the bike list has to be filled before it runs.
 */
#include "world/prefabs/menu/showroom_labels.h"

#include "flow/main_menu.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "world/prefabs/menu/menu_style.h"

namespace rs {

namespace {

// The values index kWords and colours in ShowBike, so all three must keep the same order.
enum State { kLocked, kOwned, kSelected };

}  // namespace

void ShowroomLabels::Start() {
  bikeKeys_.clear();
  for (size_t i = 0; i < bikes.size(); ++i) bikeKeys_.push_back("Bike_" + std::to_string(i));
}

void ShowroomLabels::Update() {
  const MainMenu* menu = MainMenu::instance;
  if (!menu) return;
  const int bike = menu->atualMoto;
  int state = kLocked;
  if (bike >= 0 && bike < int(bikeKeys_.size())) {
    const KeyValueStore& store = KeyValueStore::Get();
    // Bike 2 is looked up as "Bike_2"; any value but 1, or no entry, leaves it locked.
    if (store.GetInt(bikeKeys_[size_t(bike)], 0) == 1)
      state = store.GetInt("Bike_Selected", -1) == bike ? kSelected : kOwned;
  }
  if (bike != shownBike_ || state != shownState_) ShowBike(bike, state);
  if (menu->atualCar != shownCar_) ShowCar(menu->atualCar);
}

void ShowroomLabels::ShowBike(int index, int state) {
  // Recorded before the range check, so an index outside the list keeps the old text and is not
  // tried again each frame.
  shownBike_ = index;
  shownState_ = state;
  if (index < 0 || index >= int(bikes.size())) return;
  const Entry& e = bikes[size_t(index)];
  if (Text* t = bikeName.get()) t->text = e.name;
  if (Text* t = bikeInfo.get())
    t->text = std::to_string(index + 1) + " / " + std::to_string(bikes.size()) + "  ·  " + e.kind;
  static const char* const kWords[] = {"BLOQUEADA", "NA GARAGEM", "SELECIONADA"};
  const Vec4 colours[] = {menu::kRed, menu::kBlue, menu::kGo};
  if (Text* t = bikeState.get()) t->text = kWords[state];
  if (Image* back = bikeStateBack.get()) back->color = colours[state];
}

void ShowroomLabels::ShowCar(int index) {
  shownCar_ = index;
  if (index < 0 || index >= int(cars.size())) return;
  const Entry& e = cars[size_t(index)];
  if (Text* t = carName.get()) t->text = e.name;
  if (Text* t = carInfo.get())
    t->text = std::to_string(index + 1) + " / " + std::to_string(cars.size()) + "  ·  " + e.kind;
}

}  // namespace rs
