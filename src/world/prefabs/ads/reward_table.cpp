#include "world/prefabs/ads/reward_table.h"

#include "character/third_person_controller.h"
#include "customisation/customizations.h"
#include "customisation/moto_customs_ref.h"
#include "flow/game_manager.h"
#include "flow/main_menu.h"
#include "phone/cellphone.h"
#include "platform/store.h"

namespace rs {

// Every reward kind a feature may ask for, with what it grants once the ad has been watched.
// Kinds are compared exactly. A row calls the feature that owns the reward through that
// feature's static instance, so it is added together with that feature:
//   "SpawnMoreBike"    GameManager::instance->SpawnNewBike()
//   "SpawnMoreCar"     GameManager::instance->SpawnNewCar()
//   "UnlockBike"       "Bike_" + the bike the ad was asked for (MainMenu::unlockingMoto, the
//                      one shown then) = 1, AtualizeButtons(),
//                      Notify("Moto desbloqueada com sucesso.")
//   "UnlockCar"        "Car_" + the car the ad was asked for = 1, AtualizeButtonsCar(),
//                      Notify("Carro desbloqueado com sucesso.")
//   "BuyDrone"         GameManager::instance->BuyedDrone()
//   "PayModifications" Customizations::instance->motoCustonsRef->SaveModifications()
//   "Bonus"            Cellphone::instance->BonusZiri()
//   "Ragdolled"        ThirdPersonController::instance->DisableRagdoll()
RewardTable GameRewardTable() {
  return {
      {"SpawnMoreBike",
       [] {
         if (GameManager* game = GameManager::instance) game->SpawnNewBike();
       }},
      {"SpawnMoreCar",
       [] {
         if (GameManager* game = GameManager::instance) game->SpawnNewCar();
       }},
      {"BuyDrone",
       [] {
         if (GameManager* game = GameManager::instance) game->BuyedDrone();
       }},
      {"Bonus",
       [] {
         if (Cellphone* phone = Cellphone::instance) phone->BonusZiri();
       }},
      {"PayModifications",
       [] {
         if (Customizations* shop = Customizations::instance)
           if (MotoCustonsRef* bike = shop->motoCustonsRef) bike->SaveModifications();
       }},
      {"Ragdolled",
       [] {
         if (ThirdPersonController* rider = ThirdPersonController::instance)
           rider->DisableRagdoll();
       }},
  };
}

// The menu scene grants the unlocks of its bike and car screens.
RewardTable MenuRewardTable() {
  return {
      {"UnlockBike",
       [] {
         MainMenu* menu = MainMenu::instance;
         if (!menu) return;
         const int bike = menu->unlockingMoto >= 0 ? menu->unlockingMoto : menu->atualMoto;
         KeyValueStore::Get().SetInt("Bike_" + std::to_string(bike), 1);
         menu->AtualizeButtons();
         menu->Notify("Moto desbloqueada com sucesso.");
       }},
      {"UnlockCar",
       [] {
         MainMenu* menu = MainMenu::instance;
         if (!menu) return;
         const int car = menu->unlockingCar >= 0 ? menu->unlockingCar : menu->atualCar;
         KeyValueStore::Get().SetInt("Car_" + std::to_string(car), 1);
         menu->AtualizeButtonsCar();
         menu->Notify("Carro desbloqueado com sucesso.");
       }},
  };
}

}  // namespace rs
