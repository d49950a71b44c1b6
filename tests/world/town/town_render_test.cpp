// The town drawn by Mesa from three places: the frame stays inside the draw budget, the sky
// meets the far town in fog rather than at an edge, and the minimap's picture shows a route.
// RS_RENDER_TEST_OUT=DIR keeps the pictures (and RS_TOWN_SHOT_WIDTH a larger size) for eyes.
#include <SDL_video.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/log.h"
#include "platform/frame.h"
#include "platform/minimap.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/window/window.h"
#include "world/game_scene.h"
#include "world/town/town.h"

namespace rs {
namespace {

// Text that is not a number reads as 0 through atoi, so it and tiny or negative sizes come out as
// 64; unset gives 320.
int ShotWidth() {
  const char* w = std::getenv("RS_TOWN_SHOT_WIDTH");
  return w ? std::max(64, std::atoi(w)) : 320;
}

// Does nothing unless the output folder is set. The save's error text is dropped, so a picture
// that cannot be written does not fail the test.
void Keep(const RgbImage& img, const std::string& name) {
  if (const char* out = std::getenv("RS_RENDER_TEST_OUT")) {
    std::string error;
    SavePng(img, std::string(out) + "/town-" + name + ".png", error);
  }
}

class TownRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a display SDL is pointed at its offscreen driver, before the window opens. The final
    // 0 leaves a driver already chosen in the environment alone.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetEcho(false);
    QualitySettings::Reset();
    RenderSettings::Reset();
    width = ShotWidth();
    // Whole-number 16:9: 320 gives 180, and the smallest width, 64, gives 36.
    height = width * 9 / 16;
    WindowSettings ws;
    ws.width = width;
    ws.height = height;
    ws.hidden = true;
    ws.vsync = false;
    ws.highDpi = false;
    std::string error;
    window = Window::Open(ws, error);
    ASSERT_TRUE(window) << error;
    renderer = Renderer::Create([](const char* name) { return SDL_GL_GetProcAddress(name); },
                                window->isGles(), error);
    ASSERT_TRUE(renderer) << error;
    Scene::SetActive(&scene);
    AddTown(scene);
    GameObject* eye = scene.CreateGameObject("Main Camera");
    camera = eye->AddComponent<Camera>();
    camera->farClipPlane = 600.0f;  // the play camera's default
  }
  // GoogleTest runs this even when SetUp stopped at a failed assertion, so renderer and window may
  // still be null here; reset() accepts that. The renderer goes before the window it was created
  // for, and the active scene is cleared before the fixture's own scene is destroyed.
  void TearDown() override {
    Scene::SetActive(nullptr);
    renderer.reset();
    window.reset();
    QualitySettings::Reset();
    RenderSettings::Reset();
    Log::SetEcho(true);
  }

  // Moves the one shared camera, so each call replaces the previous view. The picture is captured
  // after the second render, with the camera unmoved between the two.
  RgbImage Look(Vec3 from, Vec3 at) {
    camera->transform()->SetPosition(from);
    camera->transform()->LookAt(at);
    // Twice: the first frame also uploads the town's meshes.
    loop.Frame(1.0f / 60.0f);
    renderer->Render(scene, width, height);
    loop.Frame(1.0f / 60.0f);
    renderer->Render(scene, width, height);
    return renderer->Capture();
  }

  int width = 320, height = 180;
  Scene scene{"Game"};
  FrameLoop loop;
  Camera* camera = nullptr;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(TownRenderTest, ThreeViewpointsWithinBudgetAndFogMeetsTheSky) {
  if (HasFatalFailure()) return;
  const Vec3 slot = Town().bikeSpawns[1].position;
  struct View {
    const char* name;
    Vec3 from, at;
  };
  // The last view looks down at about 20 degrees: 120 up and 330 back, some 351 from its target
  // and so inside the 600 far plane.
  const View views[] = {
      {"street", slot + Vec3(-6.0f, 1.7f, 1.5f), slot + Vec3(80.0f, 2.0f, 0.0f)},
      {"hill", town::kGarageSpot + Vec3(8.0f, 2.5f, 0.0f), Vec3(-300.0f, 0.0f, 0.0f)},
      {"above", Vec3(150.0f, 120.0f, -330.0f), Vec3(150.0f, 0.0f, 0.0f)},
  };
  for (const View& v : views) {
    RgbImage img = Look(v.from, v.at);
    Keep(img, v.name);
    const RenderStats& s = renderer->stats();
    std::printf("town view %-6s: %d draw calls, %zu triangles, %d shadow casters\n", v.name,
                s.drawCalls, s.triangles, s.shadowCasters);
    EXPECT_LE(s.drawCalls, 300) << v.name;
    EXPECT_LE(s.triangles, 500000u) << v.name;
    // The floor catches a nearly empty picture, which would pass both upper limits.
    EXPECT_GT(s.triangles, 1000u) << v.name;
    // The top row is sky: the fog's colour, so the far clip does not show.
    Vec3 fog = RenderSettings::fogColor * 255.0f;
    const uint8_t* top = img.at(width / 2, 0);
    // The tolerance is in 0-255 steps per channel: a fog channel of 0.5 becomes 127.5 and accepts
    // 122 to 133.
    EXPECT_NEAR(top[0], fog.x, 6.0f) << v.name;
    EXPECT_NEAR(top[1], fog.y, 6.0f) << v.name;
    EXPECT_NEAR(top[2], fog.z, 6.0f) << v.name;
  }
}

TEST_F(TownRenderTest, MinimapPictureShowsTheRouteToTheGarage) {
  if (HasFatalFailure()) return;
  GameObject* player = scene.CreateGameObject("Player");
  player->transform()->SetPosition(Town().bikeSpawns[1].position);
  Minimap* minimap = scene.FindObjectOfType<Minimap>();
  ASSERT_NE(minimap, nullptr);
  minimap->SetDestination(town::kGarageSpot);
  minimap->StartRoute();
  minimap->Refresh();
  ASSERT_TRUE(minimap->route().found);
  const UiTexture& t = minimap->texture();
  RgbImage img;
  img.width = t.width;
  img.height = t.height;
  int route = 0;
  // Copies RGB and drops alpha. The i + 3 bound skips an incomplete last pixel: 8 bytes give two
  // pixels, 7 give one.
  for (size_t i = 0; i + 3 < t.rgba.size(); i += 4) {
    img.rgb.insert(img.rgb.end(), {t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]});
    // Adds one only for an exact colour match, so route pixels blended with what lies beneath are
    // not counted.
    route += t.rgba[i] == 255 && t.rgba[i + 1] == 196 && t.rgba[i + 2] == 0;
  }
  Keep(img, "minimap");
  EXPECT_GT(route, 100);
}

}  // namespace
}  // namespace rs
