#include "app/session.h"
#include "app/subsystems.h"
#include "flow/config_menu.h"
#include "flow/game_manager.h"
#include "flow/loading.h"
#include "flow/main_menu.h"
#include "platform/dump.h"
#include "platform/gallery.h"
#include "platform/review.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/ui/graphics.h"

namespace rs {

namespace {

std::string Extra(const Options& options, const char* name) {
  auto it = options.extra.find(name);
  return it == options.extra.end() ? std::string() : it->second;
}

// The settings as stored (absent keys are left out) and the loading panel on screen.
Json FlowDump() {
  Json settings = Json::object();
  const KeyValueStore& store = KeyValueStore::Get();
  for (const char* key :
       {ConfigKeys::kTexture, ConfigKeys::kShadows, ConfigKeys::kRenderDistance,
        ConfigKeys::kControlMode, ConfigKeys::kAmbientOcclusion, ConfigKeys::kBloom})
    if (store.values().count(key) != 0) settings[key] = store.GetInt(key, 0);
  Json out{{"settings", settings}};
  Json loading = nullptr;
  if (Scene* scene = Scene::Active())
    if (const LoadingPanel* panel = scene->FindObjectOfType<LoadingPanel>(true)) {
      loading = Json{{"active", panel->gameObject()->activeInHierarchy()},
                     {"label", panel->label ? Json(panel->label->text) : Json(nullptr)},
                     {"fill", panel->fill ? Json(panel->fill->fillAmount) : Json(nullptr)}};
    }
  out["loading"] = loading;
  out["openedUrls"] = SystemServices::openedUrls();
  out["gallery"] = NativeGallery::saved();
  out["reviewPrompts"] = ReviewManager::launches();
  return out;
}

Json MainMenuDump(const MainMenu* m) {
  if (!m) return nullptr;
  return Json{{"atualMoto", m->atualMoto},
              {"atualCar", m->atualCar},
              {"idScreen", m->idScreen},
              {"launchCount", m->launchCount},
              {"notifications", m->notifications}};
}

Json Names(const std::vector<Ref<GameObject>>& objects) {
  Json out = Json::array();
  for (const Ref<GameObject>& o : objects) out.push_back(o ? Json(o->name()) : Json(nullptr));
  return out;
}

Json GameManagerDump(const GameManager* g) {
  if (!g) return nullptr;
  return Json{{"inMenu", g->inMenu},
              {"inDrone", g->inDrone},
              {"selectedNewBikeIndex", g->selectedNewBikeIndex},
              {"selectedNewCarIndex", g->selectedNewCarIndex},
              {"instanciedBikes", g->instanciedBikes},
              {"instanciedCars", g->instanciedCars},
              {"spawnedBikes", Names(g->spawnedBikes)},
              {"spawnedCars", Names(g->spawnedCars)}};
}

}  // namespace

// Start-up work of the game flow: the device services' settings and the control layout from
// the command line (a window opens web addresses in the browser; a headless run only logs
// them), the "flow" section of the dump, and the "mainMenu" and "gameManager" sections (null
// in the scene that has none).
void InstallFlow(Session& session) {
  const Options& o = session.options();
  SystemServices::Reset();
  SystemServices::SetLaunchBrowser(!o.headless);
  NativeGallery::Reset();
  NativeGallery::SetPicturesDir(Extra(o, "pictures-dir"));
  ReviewManager::Reset();
  const std::string review = Extra(o, "review-error");
  ReviewManager::SetFailure(review == "request"  ? ReviewFailure::Request
                            : review == "launch" ? ReviewFailure::Launch
                                                 : ReviewFailure::None);
  // The control layout asked for on the command line is stored as if the player had chosen it.
  const std::string layout = Extra(o, "controls");
  if (!layout.empty())
    KeyValueStore::Get().SetInt(ConfigKeys::kControlMode, layout == "arrows" ? 1 : 0);
  StateDump::Get().Add("flow", FlowDump);
  StateDump::Get().Add("mainMenu", [] { return MainMenuDump(MainMenu::instance); });
  StateDump::Get().Add("gameManager", [] { return GameManagerDump(GameManager::instance); });
}

}  // namespace rs
