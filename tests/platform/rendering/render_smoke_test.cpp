// Renders the "Sandbox" scene in a real window on Mesa and looks at the pictures: the
// image has content, the pillar's shadow darkens the floor, a known label is drawn, and
// switching shadows off changes the picture. Runs with SDL_VIDEODRIVER=offscreen (no X
// server) and once more under Xvfb.
#include <SDL_video.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/log.h"
#include "platform/frame.h"
#include "platform/rendering.h"
#include "platform/rendering/image_compare.h"
#include "platform/scene.h"
#include "platform/scenes.h"
#include "platform/ui/factory.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui_draw.h"
#include "platform/window/window.h"
#include "world/game_scene.h"
#include "world/sandbox/sandbox.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 180;

// The label the sandbox's interface shows; its pixels must reach the picture.
constexpr const char* kLabelObject = "sandboxTitle";

// Run on an OpenGL ES 3.0 context (what phones have) and on the desktop 3.3 core fallback:
// the same shaders serve both.
class RenderSmokeTest : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() {
    // Run by hand with no display, use Mesa's off-screen driver as the test set-up does.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }

  void SetUp() override {
    Log::SetEcho(false);
    QualitySettings::Reset();
    RenderSettings::Reset();
    GraphicsOptions::Reset();
    dir = fs::temp_directory_path() /
          ("rs-render-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    SceneManager::Get().Unload();
    loop.reset();
    renderer.reset();
    window.reset();
    QualitySettings::Reset();
    RenderSettings::Reset();
    GraphicsOptions::Reset();
    Log::SetEcho(true);
    fs::remove_all(dir);
  }

  // The sandbox scene with a window and renderer of our own, so the test can look at each
  // frame before it is presented. The interface's draw list is rebuilt after LateUpdate, as
  // the game does.
  void OpenSandbox() {
    WindowSettings ws;
    ws.width = kWidth;
    ws.height = kHeight;
    ws.hidden = true;
    ws.vsync = false;
    ws.highDpi = false;
    ws.desktopGlFirst = !GetParam();
    std::string error;
    window = Window::Open(ws, error);
    ASSERT_TRUE(window) << error;
    ASSERT_EQ(window->isGles(), GetParam()) << "Mesa offers both kinds of context";
    renderer = Renderer::Create([](const char* name) { return SDL_GL_GetProcAddress(name); },
                                window->isGles(), error);
    ASSERT_TRUE(renderer) << error;
    Canvas::SetScreenSize(window->pixelWidth(), window->pixelHeight());
    loop = std::make_unique<FrameLoop>();
    loop->headless = false;
    loop->hooks.lateFrame.push_back([](Scene& scene) {
      UiDrawList& list = CurrentUiDrawList();
      list.Clear();
      UiSystem::Of(scene).BuildDrawList(list);
    });
    loop->hooks.render.push_back(
        [this](Scene& scene) { renderer->Render(scene, kWidth, kHeight); });
    SceneManager::Get().Register("Sandbox", BuildSandbox);
    ASSERT_TRUE(SceneManager::Get().LoadNow("Sandbox"));
  }

  RgbImage Frame() {
    loop->Frame(1.0f / 60.0f);
    EXPECT_EQ(renderer->stats().glErrors, 0) << "the frame misused GL";
    RgbImage img = renderer->Capture();
    // RS_RENDER_TEST_OUT=DIR keeps every picture the tests look at, for eyes.
    if (const char* out = std::getenv("RS_RENDER_TEST_OUT")) {
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      std::replace(name.begin(), name.end(), '/', '-');
      std::string error;
      SavePng(img, std::string(out) + "/" + name + "-" + std::to_string(++frames) + ".png", error);
    }
    return img;
  }
  int frames = 0;

  Vec2 ScreenOf(Vec3 world) const {
    const Camera* cam = Camera::main();
    const Vec3 s = cam->WorldToScreenPoint(world, kWidth, kHeight);
    return {s.x, s.y};
  }

  fs::path dir;
  std::unique_ptr<FrameLoop> loop;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_P(RenderSmokeTest, SandboxHasContentShadowsAndItsLabel) {
  OpenSandbox();
  if (HasFatalFailure()) return;
  Frame();
  const RgbImage lit = Frame();
  ASSERT_EQ(lit.width, kWidth);
  ASSERT_EQ(lit.height, kHeight);
  EXPECT_GT(renderer->stats().drawCalls, 0);
  EXPECT_GT(renderer->stats().triangles, 1000u);
  EXPECT_GT(renderer->stats().shadowCasters, 0);

  // Not uniform: many colours, and a spread of brightness.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < lit.rgb.size(); i += 3)
    colours.insert(uint32_t(lit.rgb[i]) << 16 | uint32_t(lit.rgb[i + 1]) << 8 | lit.rgb[i + 2]);
  EXPECT_GT(colours.size(), 200u);

  // The pillar's shadow: the floor point straight down the sun's rays from the pillar's
  // centre is in shade; a point two metres to the side of it is in full sun.
  const Vec3 sun = SandboxSunDirection();
  const Vec3 c = kSandboxPillarPosition;
  const Vec3 shaded = c + sun * (-c.y / sun.y);
  const Vec3 side = glm::normalize(glm::cross(sun, kUp));
  const Vec3 open = shaded + side * 2.0f;
  const Vec2 ps = ScreenOf(shaded), po = ScreenOf(open);
  for (Vec2 p : {ps, po}) {
    ASSERT_GT(p.x, 2.0f);
    ASSERT_LT(p.x, kWidth - 3.0f);
    ASSERT_GT(p.y, 2.0f);
    ASSERT_LT(p.y, kHeight - 3.0f);
  }
  const float shadedLuma = Luma(lit, ps), openLuma = Luma(lit, po);
  EXPECT_LT(shadedLuma, 0.7f * openLuma) << "shaded " << shadedLuma << ", open " << openLuma;

  // The label: its rectangle changes when it is hidden, and holds pixels of its colour.
  Scene* scene = Scene::Active();
  Text* label = nullptr;
  for (Text* t : scene->FindObjectsOfType<Text>())
    if (t->gameObject()->name() == kLabelObject) label = t;
  ASSERT_NE(label, nullptr) << "the sandbox shows no label named " << kLabelObject;
  const UiRect r = label->GetComponent<RectTransform>()->screenRect();
  const int x0 = int(r.x), y0 = int(r.y), x1 = int(r.x + r.w) + 1, y1 = int(r.y + r.h) + 1;
  ASSERT_GT(x1 - x0, 4);
  ASSERT_GT(y1 - y0, 2);
  int inColour = 0;
  for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
      const uint8_t* p = lit.at(x, y);
      if (std::abs(p[0] - int(label->color.r * 255)) < 40 &&
          std::abs(p[1] - int(label->color.g * 255)) < 40 &&
          std::abs(p[2] - int(label->color.b * 255)) < 40)
        ++inColour;
    }
  EXPECT_GT(inColour, 5) << "no pixel of the label's colour in its rectangle";
  label->gameObject()->SetActive(false);
  const RgbImage noLabel = Frame();
  EXPECT_GT(DifferingPixels(lit, noLabel, x0, y0, x1, y1), 10);
  label->gameObject()->SetActive(true);

  // Shadows off: the picture changes and the shaded floor brightens; nothing goes into the
  // shadow map.
  QualitySettings::shadows = ShadowQuality::Disable;
  QualitySettings::shadowDistance = 0.0f;
  const RgbImage flat = Frame();
  EXPECT_EQ(renderer->stats().shadowCasters, 0);
  EXPECT_GT(DifferingPixels(lit, flat), 100);
  EXPECT_GT(Luma(flat, ps), shadedLuma * 1.3f);

  // High resolution shadows still shade the same place.
  QualitySettings::shadows = ShadowQuality::HardOnly;
  QualitySettings::shadowResolution = ShadowResolution::High;
  QualitySettings::shadowDistance = 30.0f;
  const RgbImage high = Frame();
  EXPECT_LT(Luma(high, ps), 0.7f * Luma(high, po));
}

// The render scale draws the scene smaller and scales it up to the window; multisampling and
// the edge pass smooth the edges and nothing else.
TEST_P(RenderSmokeTest, RenderScaleAndAntiAliasingShapeTheScenesPicture) {
  OpenSandbox();
  if (HasFatalFailure()) return;
  GraphicsOptions::antiAliasing = 4;
  Frame();
  const RgbImage full = Frame();
  EXPECT_EQ(renderer->stats().sceneWidth, kWidth);
  EXPECT_EQ(renderer->stats().sceneHeight, kHeight);
  EXPECT_EQ(renderer->stats().samples, 4) << "Mesa offers 4x";

  GraphicsOptions::antiAliasing = 0;
  const RgbImage jagged = Frame();
  EXPECT_EQ(renderer->stats().samples, 0);
  // The sandbox's effects are on: the edge pass rides in their composite.
  GraphicsOptions::antiAliasing = 1;
  const RgbImage smoothed = Frame();
  EXPECT_EQ(renderer->stats().samples, 0);
  // Edges only: some pixels change, most stay as they were.
  for (const RgbImage* img : {&full, &smoothed}) {
    const int edges = DifferingPixels(*img, jagged);
    EXPECT_GT(edges, 20);
    EXPECT_LT(edges, kWidth * kHeight / 5);
  }
  GraphicsOptions::antiAliasing = 0;

  struct Case {
    int percent, width, height;
  } cases[] = {{50, kWidth / 2, kHeight / 2}, {70, 224, 126}, {10, kWidth / 2, kHeight / 2}};
  for (const Case& c : cases) {
    GraphicsOptions::renderScalePercent = c.percent;
    const RgbImage scaled = Frame();
    EXPECT_EQ(renderer->stats().sceneWidth, c.width) << c.percent;
    EXPECT_EQ(renderer->stats().sceneHeight, c.height) << c.percent;
    // The picture keeps the window's size, and the pillar's shadow its place.
    ASSERT_EQ(scaled.width, kWidth);
    ASSERT_EQ(scaled.height, kHeight);
    const Vec3 sun = SandboxSunDirection();
    const Vec3 p = kSandboxPillarPosition;
    const Vec3 shaded = p + sun * (-p.y / sun.y);
    const Vec3 open = shaded + glm::normalize(glm::cross(sun, kUp)) * 2.0f;
    EXPECT_LT(Luma(scaled, ScreenOf(shaded)), 0.7f * Luma(scaled, ScreenOf(open))) << c.percent;
    EXPECT_GT(DifferingPixels(jagged, scaled), 100) << c.percent << " % is softer";
  }
}

TEST_P(RenderSmokeTest, EffectsAndTexturesSettingsChangeThePicture) {
  OpenSandbox();
  if (HasFatalFailure()) return;
  Frame();
  const RgbImage base = Frame();
  PostProcessVolume* volume = PostProcessVolume::Find(*Scene::Active());
  ASSERT_NE(volume, nullptr);
  const int drawsWithEffects = renderer->stats().drawCalls;

  volume->profile.Get<Bloom>()->active = false;
  volume->profile.Get<AmbientOcclusion>()->active = false;
  const RgbImage plain = Frame();
  EXPECT_GT(DifferingPixels(base, plain), 50) << "bloom and ambient occlusion show";
  EXPECT_LT(renderer->stats().drawCalls, drawsWithEffects) << "no effect passes when off";

  DepthOfField* dof = volume->profile.Get<DepthOfField>();
  dof->active = true;
  dof->focusDistance = 1.0f;  // everything far is out of focus
  const RgbImage blurred = Frame();
  EXPECT_GT(DifferingPixels(plain, blurred), 200);
  dof->active = false;

  QualitySettings::globalTextureMipmapLimit = 3;
  const RgbImage lowTextures = Frame();
  EXPECT_GT(DifferingPixels(plain, lowTextures, 0, 0, -1, -1, 4), 20) << "coarser floor";

  // Far clip: a camera that sees only a few metres leaves the background.
  Camera::main()->farClipPlane = 2.0f;
  const RgbImage empty = Frame();
  EXPECT_GT(DifferingPixels(plain, empty), kWidth * kHeight / 4);
}

// A camera with a target texture (how a map view is made) draws before the main camera,
// and a raw image of the interface shows its picture the right way up and round.
TEST_P(RenderSmokeTest, CameraIntoTextureShowsInTheInterface) {
  OpenSandbox();
  if (HasFatalFailure()) return;
  Scene& scene = *Scene::Active();
  GameObject* top = scene.CreateGameObject("MapCamera");
  top->transform()->SetPosition({0.0f, 20.0f, 0.0f});
  top->transform()->SetRotation(LookRotation(-kUp, kForward));  // +x right, +z up the picture
  Camera* cam = top->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 8.0f;
  cam->targetTexture = std::make_shared<RenderTarget>();
  cam->targetTexture->width = cam->targetTexture->height = 128;
  EXPECT_EQ(Camera::main()->gameObject()->name(), "Main Camera");

  GameObject* canvas = nullptr;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>()) canvas = c->gameObject();
  ASSERT_NE(canvas, nullptr);
  RawImage* view = ui::CreateRawImage(canvas, "mapView", &cam->targetTexture->ui);
  view->GetComponent<RectTransform>()->Place(Vec2(0.5f), Vec2(0.0f), Vec2(540.0f, 540.0f));
  const RgbImage img = Frame();
  EXPECT_NE(cam->targetTexture->ui.rendererId, 0u);
  const UiRect r = view->GetComponent<RectTransform>()->screenRect();
  ASSERT_GT(r.w, 40.0f);

  // The red box (x = -4.5, z = 1) lies left of the middle and above it; the orange ramp
  // (x = 4.6) right of it.
  auto count = [&](float u0, float u1, float v0, float v1, auto is) {
    int n = 0;
    for (int y = int(r.y + r.h * v0); y < int(r.y + r.h * v1); ++y)
      for (int x = int(r.x + r.w * u0); x < int(r.x + r.w * u1); ++x)
        if (is(img.at(x, y))) ++n;
    return n;
  };
  auto red = [](const uint8_t* p) { return p[0] > 120 && p[1] < 70 && p[2] < 70; };
  auto orange = [](const uint8_t* p) { return p[0] > 180 && p[1] > 70 && p[1] < 160 && p[2] < 60; };
  EXPECT_GT(count(0.0f, 0.5f, 0.0f, 0.5f, red), 3);
  EXPECT_EQ(count(0.5f, 1.0f, 0.0f, 1.0f, red), 0);
  EXPECT_EQ(count(0.0f, 1.0f, 0.5f, 1.0f, red), 0);
  EXPECT_GT(count(0.5f, 1.0f, 0.0f, 1.0f, orange), 3);
  EXPECT_EQ(count(0.0f, 0.5f, 0.0f, 1.0f, orange), 0);
}

// A resized window is drawn at its new size, with the interface laid out for it.
TEST_P(RenderSmokeTest, ResizedWindowRendersAtItsNewSize) {
  OpenSandbox();
  if (HasFatalFailure()) return;
  Frame();
  SDL_SetWindowSize(window->sdlWindow(), 200, 120);
  window->PollEvents();
  ASSERT_EQ(window->pixelWidth(), 200);
  ASSERT_EQ(window->pixelHeight(), 120);
  Canvas::SetScreenSize(200, 120);
  loop->hooks.render.back() = [this](Scene& scene) {
    renderer->Render(scene, window->pixelWidth(), window->pixelHeight());
  };
  const RgbImage small = Frame();
  EXPECT_EQ(small.width, 200);
  EXPECT_EQ(small.height, 120);
  // The label moved with the canvas's scale and is still drawn.
  Text* label = nullptr;
  for (Text* t : Scene::Active()->FindObjectsOfType<Text>())
    if (t->gameObject()->name() == kLabelObject) label = t;
  ASSERT_NE(label, nullptr);
  const UiRect r = label->GetComponent<RectTransform>()->screenRect();
  EXPECT_LT(r.x + r.w, 200.0f * 0.4f);
  int bright = 0;
  for (int y = std::max(0, int(r.y)); y < std::min(120, int(r.y + r.h)); ++y)
    for (int x = std::max(0, int(r.x)); x < std::min(200, int(r.x + r.w)); ++x)
      if (small.at(x, y)[0] > 150 && small.at(x, y)[2] < 100) ++bright;
  EXPECT_GT(bright, 2);
}

// Moving copies of one shape in one paint are drawn by one instanced call per pass, even
// when every copy built its own mesh; a second paint makes a second call.
TEST_P(RenderSmokeTest, CopiesOfOneShapeDrawTogether) {
  OpenSandbox();
  if (HasFatalFailure()) return;
  Scene& scene = *Scene::Active();
  // Particles come and go from frame to frame; without them the counts are exact.
  for (ParticleSystem* fx : scene.FindObjectsOfType<ParticleSystem>()) fx->SetEnabled(false);
  Frame();
  const RenderStats before = renderer->stats();
  auto paint = std::make_shared<Material>("Copies", Vec4(0.2f, 0.3f, 0.95f, 1.0f));
  auto other = std::make_shared<Material>("Other", Vec4(0.95f, 0.2f, 0.2f, 1.0f));
  // Three rows on open floor right of the pillar: two blue, the last half red.
  auto at = [](int i) {
    return Vec3(1.0f + 0.3f * float(i % 20), 0.15f, -2.0f + 0.4f * float(i / 20));
  };
  for (int i = 0; i < 50; ++i)
    CreateShape(scene, "Copy", std::make_shared<const Mesh>(Mesh::Box(Vec3(0.3f))),
                i < 40 ? paint : other, at(i));
  const RgbImage img = Frame();
  const RenderStats after = renderer->stats();
  // The picture: one call per paint. The shadow map ignores paint: one call for all.
  EXPECT_EQ(after.drawCalls, before.drawCalls + 3);
  EXPECT_EQ(after.shadowCasters, before.shadowCasters + 1);
  // Every copy casts; those in view are drawn (a copy at the edge may be out of sight). A
  // caster goes into each shadow cascade whose box it meets: two of them for hard shadows.
  EXPECT_LE(after.triangles, before.triangles + (1u + 2u) * 50u * 12u);
  EXPECT_GE(after.triangles, before.triangles + 50u * 12u + 40u * 12u);
  // Each copy is drawn in its own place.
  for (int i : {0, 10, 25, 42}) {
    const Vec2 p = ScreenOf(at(i) + Vec3(0.0f, 0.15f, 0.0f));
    const uint8_t* c = img.at(int(p.x), int(p.y));
    if (i < 40)
      EXPECT_GT(c[2], c[0] + 30) << "copy " << i << " is blue";
    else
      EXPECT_GT(c[0], c[2] + 30) << "copy " << i << " is red";
  }
}

TEST_P(RenderSmokeTest, SkinnedModelLooksLikeItsParts) {
  OpenSandbox();
  if (HasFatalFailure()) return;
  Scene& scene = *Scene::Active();
  for (ParticleSystem* fx : scene.FindObjectsOfType<ParticleSystem>()) fx->SetEnabled(false);
  // A small machine on the open floor: a red body, a glowing lamp on a turning arm, and a
  // checkered wheel, each a part of its own.
  GameObject* root = scene.CreateGameObject("Machine");
  root->transform()->SetPosition(Vec3(1.6f, 0.0f, -1.0f));
  auto body = std::make_shared<Material>("Body", Vec4(0.85f, 0.15f, 0.1f, 1.0f));
  auto lamp = std::make_shared<Material>("Lamp", Vec4(0.9f, 0.9f, 0.3f, 1.0f));
  lamp->emission = Vec4(0.6f, 0.5f, 0.1f, 1.0f);
  auto tyre = std::make_shared<Material>("Tyre", Vec4(1.0f));
  tyre->mainTexture = Texture::Checker(16, 4, Vec4(0.1f, 0.1f, 0.1f, 1.0f), Vec4(0.9f));
  auto part = [&](const char* name, Mesh mesh, MaterialRef m, Vec3 at, GameObject* parent) {
    GameObject* o = CreateShape(scene, name, std::make_shared<const Mesh>(std::move(mesh)),
                                std::move(m), Vec3(0.0f), parent);
    o->transform()->SetLocalPosition(at);
    return o;
  };
  part("Body", Mesh::Box(Vec3(0.8f, 0.3f, 0.4f)), body, Vec3(0.0f, 0.35f, 0.0f), root);
  GameObject* arm = scene.CreateGameObject("Arm", root);
  arm->transform()->SetLocalPosition(Vec3(0.3f, 0.5f, 0.0f));
  part("Lamp", Mesh::Sphere(0.12f), lamp, Vec3(0.0f, 0.2f, 0.0f), arm);
  GameObject* wheel =
      part("Wheel", Mesh::Cylinder(0.2f, 0.1f), tyre, Vec3(-0.3f, 0.2f, 0.25f), root);
  auto* skin = root->AddComponent<RigidSkin>();

  for (int pose = 0; pose < 2; ++pose) {
    arm->transform()->SetLocalRotation(Euler(0.0f, 0.0f, pose * 40.0f));
    wheel->transform()->SetLocalRotation(Euler(90.0f, pose * 30.0f, 0.0f));
    skin->SetEnabled(false);
    Frame();
    const RgbImage apart = Frame();
    const RenderStats parts = renderer->stats();
    skin->SetEnabled(true);
    Frame();
    const RgbImage together = Frame();
    const RenderStats skinned = renderer->stats();
    EXPECT_EQ(DifferingPixels(apart, together), 0) << "pose " << pose;
    // Three parts in three materials: one call for the plain ones and one for the texture,
    // and one into the shadow map for all.
    EXPECT_EQ(skinned.drawCalls, parts.drawCalls - 3) << "pose " << pose;
    EXPECT_EQ(skinned.shadowCasters, parts.shadowCasters - 2) << "pose " << pose;
  }
  EXPECT_EQ(skin->rebuilds(), 1) << "turning parts needs no new mesh";
  // The palette is read as drawn: a repaint shows at once.
  const Vec2 p = ScreenOf(Vec3(1.6f, 0.35f, -1.0f));
  const RgbImage red = Frame();
  body->color = Vec4(0.1f, 0.2f, 0.9f, 1.0f);
  const RgbImage blue = Frame();
  const uint8_t *was = red.at(int(p.x), int(p.y)), *now = blue.at(int(p.x), int(p.y));
  EXPECT_GT(was[0], was[2] + 30) << "the body is red";
  EXPECT_GT(now[2], now[0] + 30) << "and then blue";
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderSmokeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Gles3" : "Gl33Core"; });

}  // namespace
}  // namespace rs
