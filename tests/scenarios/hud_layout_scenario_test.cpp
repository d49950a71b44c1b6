// The play scene's controls on screens of other shapes than the one they were laid out for:
// at each size and in each state a player meets (riding in either layout, on foot, driving,
// with the trick panel in or out and every button a moment may bring), no two controls the
// player sees overlap, and each lies wholly on the screen or, slid away, wholly off it; on
// the screen, each keeps clear of the edges where a phone's corners round off and its notch
// sits (the ad banner alone docks against the top).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/mobile_controller.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"
#include "support/game_session_test.h"
#include "world/prefabs/hud/engine_button.h"

namespace rs {
namespace {

using testing_game::GameSessionTest;

struct ScreenSize {
  int width, height;
};

// What the player sees and touches: every control, and the panels and readouts beside them.
const char* const kSeenByName[] = {"Minimap",      "adBanner",        "speedoMeter",
                                   "angleWheelie", "buttonsManobras", "moneyReadout"};
// The least room, in canvas units, between a control and the screen's sides, and its top
// and bottom.
constexpr float kSideRoom = 40.0f, kEndRoom = 12.0f;

struct Seen {
  std::string name;
  const GameObject* object;
  UiRect rect;
};

bool IsAncestor(const GameObject* a, const GameObject* b) {
  for (const Transform* t = b->transform()->parent(); t; t = t->parent())
    if (t->gameObject() == a) return true;
  return false;
}

bool Overlap(const UiRect& a, const UiRect& b) {
  // Touching edges are not an overlap; half a pixel absorbs rounding.
  constexpr float e = 0.5f;
  return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

class HudLayoutScenario : public GameSessionTest, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void Configure(Options& o) override {
    o.width = GetParam().width;
    o.height = GetParam().height;
  }

  std::vector<Seen> Visible() {
    std::vector<Seen> out;
    Scene& scene = *Scene::Active();
    for (Selectable* s : scene.FindObjectsOfType<Selectable>())
      out.push_back({s->gameObject()->name(), s->gameObject(),
                     s->GetComponent<RectTransform>()->screenRect()});
    for (const char* name : kSeenByName)
      if (GameObject* o = scene.FindObject(name))
        out.push_back({name, o, o->GetComponent<RectTransform>()->screenRect()});
    return out;
  }

  void Show(const std::vector<std::string>& names, bool on = true) {
    for (const std::string& n : names) {
      GameObject* o = nullptr;
      for (GameObject* g : Scene::Active()->objects())
        if (g->name() == n) o = g;
      ASSERT_NE(o, nullptr) << n;
      o->SetActive(on);
    }
  }

  void Check(const std::string& state) {
    const Vec2 screen(float(GetParam().width), float(GetParam().height));
    const std::vector<Seen> seen = Visible();
    ASSERT_GT(seen.size(), 8u) << state;
    const float scale = MobileController::instance->GetComponent<Canvas>()->scaleFactor();
    const std::string where = state + " at " + std::to_string(GetParam().width) + "x" +
                              std::to_string(GetParam().height) + ": ";
    for (const Seen& s : seen) {
      const UiRect& r = s.rect;
      const bool inside = r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= screen.x + 0.5f &&
                          r.y + r.h <= screen.y + 0.5f;
      const bool away = r.x + r.w <= 0.5f || r.y + r.h <= 0.5f || r.x >= screen.x - 0.5f ||
                        r.y >= screen.y - 0.5f;
      EXPECT_TRUE(inside || away) << where << s.name << " is cut by the screen's edge";
      if (!inside || s.name == "adBanner") continue;
      const float side = kSideRoom * scale, end = kEndRoom * scale;
      EXPECT_TRUE(r.x >= side - 0.5f && r.x + r.w <= screen.x - side + 0.5f && r.y >= end - 0.5f &&
                  r.y + r.h <= screen.y - end + 0.5f)
          << where << s.name << " is too close to the screen's edge";
    }
    for (size_t i = 0; i < seen.size(); ++i)
      for (size_t j = i + 1; j < seen.size(); ++j) {
        const Seen &a = seen[i], &b = seen[j];
        if (a.object == b.object || IsAncestor(a.object, b.object) ||
            IsAncestor(b.object, a.object))
          continue;
        EXPECT_FALSE(Overlap(a.rect, b.rect)) << where << a.name << " overlaps " << b.name;
      }
  }
};

// Buttons that some moment of play brings up beside the usual set.
const std::vector<std::string> kMomentary = {"adBanner",
                                             "buttonPutMotoInTrailer",
                                             "buttonUnPutMotoInTrailer",
                                             "buttonAttachTrailer",
                                             "buttonDittachTrailer",
                                             "buttonConfig",
                                             "droneButton"};

TEST_P(HudLayoutScenario, ControlsNeitherOverlapNorLeaveTheScreen) {
  MobileController* c = MobileController::instance;
  ASSERT_NE(c, nullptr);
  Show(kMomentary);

  // Riding in the joystick layout, the trick panel out, then slid in.
  Show({"exitMotoButton"});
  Run(0.1f);
  Check("riding, joystick layout");
  c->ManobraToggle();
  Run(3.0f);
  Check("riding, trick panel in");

  // The arrows layout: left, right and wheelie instead of the joystick.
  c->IsOnArrows = true;
  Run(0.1f);
  Check("riding, arrows layout");
  c->IsOnArrows = false;
  Run(0.1f);

  // On foot beside a bike and a car; then driving.
  c->ToggleButtonsActive(false, false);
  Show({"exitMotoButton"}, false);
  Show({"enterMotoButton", "enterCarButton"});
  Check("on foot");
  Show({"enterMotoButton", "enterCarButton"}, false);
  c->ToggleButtonsActive(false, true);
  Show({"exitCarButton"});
  Check("driving");
}

// The engine's label is the one that changes: on and off, it keeps the camera button's type
// size beside it rather than shrinking to fit its pad.
TEST_P(HudLayoutScenario, TheEngineLabelKeepsTheTopRowsTypeSize) {
  if (!UiFont::Get().Ready()) GTEST_SKIP() << "the DejaVu font is not installed";
  auto shown = [](const char* button) {
    Text* t = Scene::Active()->FindObject(button)->GetComponent<Button>()->label();
    const RectTransform* rt = t->GetComponent<RectTransform>();
    const TextLayout layout = LayoutText(*t, rt->screenRect(), rt->pixelScale().y);
    return t->fontSize * layout.scale;
  };
  const float camera = shown("cameraButton");
  Text* engine = Scene::Active()->FindObject("engineButton")->GetComponent<Button>()->label();
  for (bool running : {false, true}) {
    engine->text = EngineButtonState::Label(running);
    EXPECT_NEAR(shown("engineButton"), camera, 0.01f) << engine->text;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutScenario,
                         ::testing::Values(ScreenSize{800, 600}, ScreenSize{1280, 720},
                                           ScreenSize{1200, 400}, ScreenSize{2400, 1080},
                                           ScreenSize{1440, 648}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace rs
