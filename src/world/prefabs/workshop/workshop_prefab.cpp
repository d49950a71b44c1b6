// The workshop of the play scene: its panel on the 1920x1080 canvas (origin bottom-left, y up),
// laid out for a landscape phone, and its marker on the workshop's floor in the town.
//
// The panel takes the right part of the screen so the bike on its stand stays in view on the
// left. Two columns under a title: the part groups with the variants of the chosen group on
// the left, the three paint slots over the colour picker on the right; along the bottom, exit
// under the parts, pay (an ad) and apply under the paint. Every button is at least a thumb high
// (100 canvas units, about a centimetre on a phone). The top strip left of the title stays clear of
// the ad banner.

#include <cmath>
#include <string>

#include "customisation/customizations.h"
#include "customisation/parts.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "world/game_scene.h"
#include "world/prefabs/workshop/workshop_camera.h"
#include "world/prefabs/workshop/workshop_dressing.h"
#include "world/prefabs/workshop/workshop_look.h"
#include "world/town/town.h"

namespace rs {

namespace {

constexpr float kPanelW = 760.0f;                       // the panel, against the right edge
constexpr float kColumnL = 30.0f, kColumnW = 280.0f;    // part groups and variants
constexpr float kColumnR = 340.0f, kColumnRW = 390.0f;  // paint
constexpr int kVariantButtons = 4;
constexpr float kWorkshopBackWallX = 80.0f;  // the inner face of the workshop's west wall  // more
                                             // than any group has, so a group never runs out
const Vec4 kPanel{0.06f, 0.07f, 0.09f, 0.86f};
const Vec4 kInk{1.0f, 1.0f, 1.0f, 0.95f};
const Vec4 kDim{0.72f, 0.76f, 0.84f, 1.0f};
const Vec2 kTopLeft{0.0f, 1.0f}, kBottomLeft{0.0f, 0.0f};

Text* Heading(GameObject* parent, const std::string& name, const std::string& text, float size,
              Vec2 at, float width, Vec4 colour = kDim) {
  Text* t = ui::CreateText(parent, name, text, size, colour);
  t->alignment = Text::Align::Left;
  t->wrap = false;
  t->GetComponent<RectTransform>()->Place(kTopLeft, at, {width, size * 1.5f}, kTopLeft);
  return t;
}

// A button placed by its top-left corner.
Button* PanelButton(GameObject* parent, const std::string& name, const std::string& label,
                    Vec4 colour, Vec2 anchor, Vec2 at, Vec2 size, float fontSize = 32.0f) {
  Button* b = ui::CreateButton(parent, name, label, size);
  b->GetComponent<Image>()->color = colour;
  b->GetComponent<RectTransform>()->Place(anchor, at, size, kTopLeft);
  if (Text* text = b->label()) text->fontSize = fontSize;
  return b;
}

void PartsColumn(Customizations& shop, WorkshopPanelLook& look, GameObject* panel) {
  Heading(panel, "partsHeading", "Peças", 34.0f, {kColumnL, -150.0f}, kColumnW);
  // The part groups, top down; SetupButtons fills it from the bike's groups.
  RectTransform* list = ui::CreateNode(panel, "groupList");
  list->Place(kTopLeft, {kColumnL, -205.0f}, {kColumnW, 330.0f}, kTopLeft);
  auto* layout = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  layout->spacing = 12.0f;
  Button* group = PanelButton(panel, "groupTemplate", "", workshop_look::kGroup, kTopLeft,
                              Vec2(0.0f), {kColumnW, 100.0f});
  group->gameObject()->SetActive(false);
  shop.groupButtonTemplate = group->gameObject();

  // The variants of the chosen group: two columns of thumb-sized buttons under its name.
  RectTransform* parts = ui::CreateNode(panel, "partsParent");
  parts->Place(kTopLeft, {kColumnL, -550.0f}, {kColumnW, 310.0f}, kTopLeft);
  shop.partsParent = parts->gameObject();
  shop.partsTitle =
      Heading(parts->gameObject(), "partsTitle", "", 34.0f, Vec2(0.0f), kColumnW, kInk);
  RectTransform* buttons = ui::CreateNode(parts->gameObject(), "buttonsParts");
  buttons->Stretch(0, 0, 0, 60);
  for (int i = 0; i < kVariantButtons; ++i) {
    const Vec2 at{float(i % 2) * 145.0f, -float(i / 2) * 127.0f};
    Button* b = PanelButton(buttons->gameObject(), "part" + std::to_string(i),
                            "Opção " + std::to_string(i + 1), workshop_look::kVariant, kTopLeft, at,
                            {135.0f, 115.0f}, 28.0f);
    b->onClick.AddListener([i] {
      if (Customizations* s = Customizations::instance) s->ButtonPartClick(i);
    });
    shop.buttonsParts.emplace_back(b->gameObject());
  }
  parts->gameObject()->SetActive(false);
  // In the variants' place until a group is chosen.
  Text* hint =
      ui::CreateText(panel, "partsHint", "Toque numa peça para ver as opções", 28.0f, kDim);
  hint->GetComponent<RectTransform>()->Place(kTopLeft, {kColumnL, -560.0f}, {kColumnW, 120.0f},
                                             kTopLeft);
  look.partsHint = hint->gameObject();
}

void PaintColumn(Customizations& shop, WorkshopPanelLook& look, GameObject* panel) {
  Heading(panel, "paintHeading", "Pintura", 34.0f, {kColumnR, -150.0f}, kColumnRW);
  const char* labels[] = {"Cor 1", "Cor 2", "Cor 3"};
  for (int i = 0; i < kPaintSlots; ++i) {
    Button* b = PanelButton(panel, "paint" + std::to_string(i), labels[i], workshop_look::kSlot,
                            kTopLeft, {kColumnR + float(i) * 132.0f, -205.0f}, {122.0f, 110.0f});
    b->onClick.AddListener([i] {
      if (Customizations* s = Customizations::instance) s->SetIndexTexture(i);
    });
    // The slot's colour under its name, and a bar that marks the active slot.
    Image* swatch = ui::CreateImage(b->gameObject(), "paintSwatch" + std::to_string(i), Vec4(1.0f));
    swatch->raycastTarget = false;
    swatch->GetComponent<RectTransform>()->Stretch(14, 12, 14, 78);
    Image* mark =
        ui::CreateImage(b->gameObject(), "paintActive" + std::to_string(i), workshop_look::kActive);
    mark->raycastTarget = false;
    mark->GetComponent<RectTransform>()->Stretch(0, -10, 0, 114);
    look.swatches.emplace_back(swatch);
    look.activeMarks.emplace_back(mark->gameObject());
    if (Text* text = b->label()) text->GetComponent<RectTransform>()->Stretch(4, 34, 4, 6);
  }
  ColorPicker* picker = ui::CreateColorPicker(panel, "colorPicker", kColumnRW);
  picker->GetComponent<RectTransform>()->Place(kTopLeft, {kColumnR, -345.0f}, Vec2(kColumnRW),
                                               kTopLeft);
  shop.colorPicker = picker;
}

void ActionRow(GameObject* panel) {
  struct Action {
    const char* name;
    const char* label;
    Vec4 colour;
    void (Customizations::*run)();
    float x, width;  // of the button's left edge, and its width
  };
  // Leaving under the parts, keeping under the paint.
  const float half = (kColumnRW - 20.0f) * 0.5f;
  const Action actions[] = {
      {"exitWorkshopButton", "Sair", workshop_look::kExit, &Customizations::ExitMenu, kColumnL,
       kColumnW},
      {"payButton", "Pagar\n(anúncio)", workshop_look::kPay, &Customizations::PayModifications,
       kColumnR, half},
      {"applyModsButton", "Aplicar", workshop_look::kApply, &Customizations::ApplyMods,
       kColumnR + half + 20.0f, half},
  };
  for (const Action& a : actions) {
    Button* b = PanelButton(panel, a.name, a.label, a.colour, kBottomLeft, {a.x, 165.0f},
                            {a.width, 125.0f}, 34.0f);
    b->onClick.AddListener([run = a.run] {
      if (Customizations* s = Customizations::instance) (s->*run)();
    });
  }
}

MaterialRef Paint(const std::string& name, Vec4 colour, float glow) {
  auto m = std::make_shared<Material>(name, colour);
  m->emission = Vec4(Vec3(colour) * glow, 0.0f);
  m->transparent = colour.a < 1.0f;
  return m;
}

// The marker: a painted ring on the floor round the stand, a lighter disc inside it, and a
// faint column that shows the spot from the street.
GameObject* Marker(Scene& scene, Vec3 stand) {
  GameObject* marker = scene.CreateGameObject("markerOficina");
  marker->transform()->SetPosition(Vec3(stand.x, 0.0f, stand.z));
  auto piece = [&](const std::string& name, Mesh mesh, MaterialRef material, float y) {
    GameObject* obj = marker->AddChild(name);
    obj->transform()->SetLocalPosition(Vec3(0.0f, y, 0.0f));
    auto* r = obj->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(std::move(mesh)),
                                              std::move(material));
    r->castShadows = false;
  };
  piece("markerRing", Mesh::Torus(kWorkshopEntryRadius, 0.08f, 40, 6),
        Paint("WorkshopRing", workshop_look::kMarker, 0.9f), 0.02f);
  piece("markerDisc", Mesh::Cylinder(kWorkshopEntryRadius - 0.1f, 0.01f, 40),
        Paint("WorkshopDisc", Vec4(Vec3(workshop_look::kMarker), 0.35f), 0.4f), 0.01f);
  piece("markerColumn", Mesh::Cylinder(kWorkshopEntryRadius, 2.4f, 40),
        Paint("WorkshopColumn", Vec4(Vec3(workshop_look::kMarker), 0.07f), 0.25f), 1.2f);
  return marker;
}

// A signpost for riders looking along `view`: an orange board like the marker, with a white
// ring (the workshop's sign) and an arrow that points to the viewer's left, where the way to
// the workshop turns.
void Signpost(Scene& scene, Vec3 foot, Vec3 view) {
  GameObject* sign = scene.CreateGameObject("workshopSign");
  sign->AddComponent<RigidSkin>();
  sign->transform()->SetPosition(foot);
  // Local +z faces the rider, so local +x is the rider's left.
  sign->transform()->SetRotation(LookRotation(-view, kUp));
  sign->transform()->SetLocalScale(Vec3(1.5f));  // readable from a block away
  const MaterialRef board = Paint("WorkshopSign", workshop_look::kMarker, 0.35f);
  const MaterialRef ink = Paint("WorkshopSignInk", Vec4(1.0f), 0.5f);
  const MaterialRef post =
      std::make_shared<Material>("WorkshopSignPost", Vec4(0.35f, 0.36f, 0.38f, 1.0f));
  auto piece = [&](Mesh mesh, const MaterialRef& m, Vec3 at, Quat turn) {
    GameObject* obj = sign->AddChild("signPiece");
    obj->transform()->SetLocalPosition(at);
    obj->transform()->SetLocalRotation(turn);
    obj->AddComponent<MeshRenderer>(std::make_shared<const Mesh>(std::move(mesh)), m);
  };
  piece(Mesh::Cylinder(0.06f, 3.0f, 10), post, {0.0f, 1.5f, -0.06f}, kIdentity);
  piece(Mesh::Box({1.9f, 0.9f, 0.08f}), board, {0.0f, 3.1f, 0.0f}, kIdentity);
  const float face = 0.05f;
  piece(Mesh::Torus(0.2f, 0.05f, 20, 6), ink, {-0.5f, 3.1f, face}, Euler(90.0f, 0.0f, 0.0f));
  piece(Mesh::Box({0.75f, 0.11f, 0.02f}), ink, {0.3f, 3.1f, face}, kIdentity);
  for (float roll : {40.0f, -40.0f}) {
    const float a = roll * kDeg2Rad;
    piece(Mesh::Box({0.34f, 0.11f, 0.02f}), ink,
          {0.62f - 0.13f * std::cos(a), 3.1f + 0.13f * std::sin(a), face}, Euler(0.0f, 0.0f, roll));
  }
}

}  // namespace

void AddWorkshop(Scene& scene) {
  Canvas* canvas = ui::CreateCanvas(scene, "WorkshopCanvas", 15);
  canvas->expand = true;
  GameObject* root = canvas->gameObject();
  auto* shop = root->AddComponent<Customizations>();
  shop->standPosition = town::kWorkshopSpot;
  shop->standYaw = town::kWorkshopStandYaw;

  Image* panel = ui::CreateImage(root, "menuCustom", kPanel);
  panel->GetComponent<RectTransform>()->Place({1.0f, 0.5f}, Vec2(0.0f), {kPanelW, 1080.0f},
                                              {1.0f, 0.5f});
  shop->menuCustom = panel->gameObject();
  Text* title = Heading(panel->gameObject(), "workshopTitle", "Oficina", 52.0f, {kColumnR, -40.0f},
                        kColumnRW, kInk);
  title->alignment = Text::Align::Right;
  auto* look = root->AddComponent<WorkshopPanelLook>();
  look->shop = shop;
  PartsColumn(*shop, *look, panel->gameObject());
  PaintColumn(*shop, *look, panel->gameObject());
  ActionRow(panel->gameObject());
  panel->gameObject()->SetActive(false);

  // Beside the rider's own buttons, over the bottom-right thumb. Named apart from the in-game
  // garage's enter button, which holds the same field of its own component.
  Button* enter = ui::CreateButton(root, "enterWorkshopButton", "Oficina", {300.0f, 100.0f});
  enter->GetComponent<Image>()->color = workshop_look::kEnter;
  enter->GetComponent<RectTransform>()->Place({1.0f, 0.0f}, {-520.0f, 670.0f}, {300.0f, 100.0f},
                                              Vec2(0.5f));
  enter->onClick.AddListener([] {
    if (Customizations* s = Customizations::instance) s->EnterMenu();
  });
  enter->gameObject()->SetActive(false);
  shop->enterMenuButton = enter->gameObject();

  shop->markerOficina = Marker(scene, town::kWorkshopSpot);
  AddWorkshopDressing(scene, town::kWorkshopSpot, town::kWorkshopStandYaw, kWorkshopBackWallX);
  // On the way from the bikes' spawn: at the avenue's corner with the workshop's street, for
  // riders heading east; and at the workshop's drive, for riders heading north on that street.
  Signpost(scene, {113.0f, kKerbHeight, 10.5f}, {1.0f, 0.0f, 0.0f});
  Signpost(scene, {114.0f, kKerbHeight, town::kWorkshopSpot.z + 6.5f}, {0.0f, 0.0f, 1.0f});
  auto* view = root->AddComponent<WorkshopCamera>();
  view->shop = shop;
  view->pivot = scene.CreateGameObject("workshopView");
}

}  // namespace rs
