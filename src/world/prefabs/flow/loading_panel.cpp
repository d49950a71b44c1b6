// The loading panel, laid out on the 1920x1080 canvas: the game's name over a wide bar in
// the lower third, the percentage on the bar's right, and "Carregando..." under it.

#include "world/prefabs/flow/loading_panel.h"

#include "flow/loading.h"
#include "platform/ui.h"
#include "world/prefabs/flow/panel_style.h"

namespace rs {

namespace flow_style {
// The texture is made on the first call and every later call returns the same pointer. It is never
// freed, so images may hold that pointer without owning it.
const UiTexture* White() {
  static const UiTexture* white = [] {
    auto* t = new UiTexture;  // kept for the whole run
    t->width = t->height = 1;
    t->rgba = {255, 255, 255, 255};
    t->version = 1;
    return t;
  }();
  return white;
}
}  // namespace flow_style

namespace {
using namespace flow_style;
constexpr float kBarW = 1200.0f, kBarH = 56.0f;
}  // namespace

// Returns the panel's root for the caller to keep and activate. Creation order matters here: later
// siblings draw over earlier ones, and the first label made is the one that shows progress.
GameObject* BuildLoadingPanel(GameObject* parent, const std::string& name) {
  RectTransform* root = ui::CreateNode(parent, name);
  root->Stretch();
  GameObject* panel = root->gameObject();
  // Made first so that the bar and the texts draw over it.
  RawImage* backdrop = ui::CreateRawImage(panel, "Backdrop", White());
  backdrop->color = kBackdrop;
  backdrop->GetComponent<RectTransform>()->Stretch();

  RawImage* track = ui::CreateRawImage(panel, "Bar", White());
  track->color = kTrack;
  track->raycastTarget = false;
  track->GetComponent<RectTransform>()->Place(Vec2(0.5f, 0.0f), {0.0f, 330.0f}, {kBarW, kBarH});
  Image* fill = ui::CreateImage(track->gameObject(), "Fill", kAccent);
  fill->raycastTarget = false;
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->fillAmount = 0.0f;
  // Inset 6 units on each side, so a full bar measures 1188 by 44 and the track shows as a rim.
  fill->GetComponent<RectTransform>()->Stretch(6, 6, 6, 6);

  // Must stay ahead of the caption and title, or a search for the first label would write the
  // percentage over one of them.
  Text* percent = ui::CreateText(panel, "loadingText", "0%", 48.0f, kInk);
  percent->alignment = Text::Align::Right;
  percent->wrap = false;
  // Centre x is 600 - 90 = 510; half the 180 width more puts the right edge at 600, flush with the
  // bar's end.
  percent->GetComponent<RectTransform>()->Place(Vec2(0.5f, 0.0f), {kBarW / 2 - 90.0f, 410.0f},
                                                {180.0f, 70.0f});
  Text* caption = ui::CreateText(panel, "loadingCaption", "Carregando...", 44.0f, kDim);
  caption->alignment = Text::Align::Left;
  caption->wrap = false;
  // Centre x is -600 + 300 = -300, so the 600-wide box starts at -600, the bar's left end.
  caption->GetComponent<RectTransform>()->Place(Vec2(0.5f, 0.0f), {-kBarW / 2 + 300.0f, 410.0f},
                                                {600.0f, 70.0f});
  Text* title = ui::CreateText(panel, "loadingTitle", "RODA SOLTA", 120.0f, kInk);
  title->wrap = false;
  title->shadowColor = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
  title->GetComponent<RectTransform>()->Place(Vec2(0.5f), {0.0f, 120.0f}, {1400.0f, 160.0f});

  auto* marker = panel->AddComponent<LoadingPanel>();
  marker->label = percent;
  marker->fill = fill;
  panel->SetActive(false);
  return panel;
}

}  // namespace rs
