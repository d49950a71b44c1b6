#include "ads/monetization_manager.h"
#include "flow/progress_bar.h"
#include "platform/ads/local_ad_screen.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "world/game_scene.h"
#include "world/prefabs/flow/panel_style.h"

namespace rs {

namespace {

// Drawn above every other interface of the scene: a shown ad covers the game and its HUD.
constexpr int kAdSortingOrder = 1000;

}  // namespace

// The scene's ad manager with its loading overlay, and what the local ad network shows: the
// banner strip at the top, and the full-screen panel with its title, countdown and close
// button.
void AddAdManager(Scene& scene, RewardTable rewards) {
  Canvas* canvas = ui::CreateCanvas(scene, "AdCanvas", kAdSortingOrder);
  canvas->expand = true;  // the banner keeps its place beside the HUD's top buttons
  GameObject* root = canvas->gameObject();

  // A standard 320 x 50 banner, at the scale of a phone held sideways.
  Image* banner = ui::CreateImage(root, "adBanner", Vec4(0.93f, 0.93f, 0.90f, 1.0f));
  banner->rectTransform()->Place(Vec2(0.5f, 1.0f), Vec2(0.0f), Vec2(840.0f, 130.0f));
  Text* bannerText = ui::CreateText(banner->gameObject(), "adBannerText", "Anúncio", 44.0f,
                                    Vec4(0.25f, 0.25f, 0.25f, 1.0f));
  bannerText->rectTransform()->Stretch();
  banner->gameObject()->SetActive(false);

  // The overlay while an ad loads, with the countdown of the manager's 15-second wait: the
  // bar's fill is the first image inside and the seconds the first label, as the countdown
  // reads them.
  RawImage* loading = ui::CreateRawImage(root, "LoadingAd", flow_style::White());
  loading->color = Vec4(0.0f, 0.0f, 0.0f, 0.65f);
  loading->rectTransform()->Stretch();
  RawImage* track = ui::CreateRawImage(loading->gameObject(), "adWaitBar", flow_style::White());
  track->color = flow_style::kTrack;
  track->rectTransform()->Place(Vec2(0.5f, 0.38f), Vec2(0.0f), Vec2(720.0f, 30.0f));
  Image* fill = ui::CreateImage(track->gameObject(), "adWaitFill", flow_style::kAccent);
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->rectTransform()->Stretch(4, 4, 4, 4);
  Text* seconds =
      ui::CreateText(loading->gameObject(), "adWaitCount", "15s", 44.0f, flow_style::kDim);
  seconds->rectTransform()->Place(Vec2(0.5f, 0.31f), Vec2(0.0f), Vec2(300.0f, 70.0f));
  Text* loadingText =
      ui::CreateText(loading->gameObject(), "loadingAdText", "Carregando anúncio...", 64.0f);
  loadingText->rectTransform()->Place(Vec2(0.5f, 0.5f), Vec2(0.0f), Vec2(1400.0f, 120.0f));
  loading->gameObject()->SetActive(false);
  loading->gameObject()->AddComponent<ProgressBar>();  // counts from each showing

  Image* panel = ui::CreateImage(root, "adPanel", Vec4(0.07f, 0.08f, 0.11f, 1.0f));
  panel->rectTransform()->Stretch();
  Text* title = ui::CreateText(panel->gameObject(), "adTitle", "Publicidade", 110.0f);
  title->rectTransform()->Place(Vec2(0.5f, 0.62f), Vec2(0.0f), Vec2(1400.0f, 160.0f));
  Text* countdown =
      ui::CreateText(panel->gameObject(), "adCountdown", "", 90.0f, Vec4(1.0f, 0.85f, 0.3f, 1.0f));
  countdown->rectTransform()->Place(Vec2(0.5f, 0.40f), Vec2(0.0f), Vec2(600.0f, 140.0f));
  Button* close = ui::CreateButton(panel->gameObject(), "adCloseButton", "X", Vec2(130.0f));
  close->GetComponent<RectTransform>()->Place(Vec2(1.0f, 1.0f), Vec2(-40.0f, -40.0f),
                                              Vec2(130.0f, 130.0f));
  close->gameObject()->SetActive(false);
  panel->gameObject()->SetActive(false);

  auto* screen = root->AddComponent<LocalAdScreen>();
  screen->panel = panel->gameObject();
  screen->closeButton = close->gameObject();
  screen->banner = banner->gameObject();
  screen->countdownLabel = countdown;
  close->onClick.AddListener([screen] { screen->PressClose(); });

  GameObject* managerObj = scene.CreateGameObject("MonetizationManager");
  auto* manager = managerObj->AddComponent<MonetizationManager>();
  manager->LoadingAd = loading->gameObject();
  manager->rewards = std::move(rewards);
}

}  // namespace rs
