#pragma once
// Pictures of the active scene for scenario tests: a small hidden window drawn by Mesa
// (offscreen when there is no display), opened at the first picture. RS_SHOTS_DIR=DIR keeps
// the named pictures there as PNG, for eyes.

#include <SDL_video.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_draw.h"
#include "platform/window/window.h"
#include "support/game_session_test.h"

namespace rs::testing_support {

class OffscreenShot {
 public:
  // Call before SDL starts (before the session), so it picks the offscreen driver.
  static void UseOffscreenDriverIfNoDisplay() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }

  OffscreenShot(int width, int height) : width_(width), height_(height) {}
  // Closes the window; call before the session ends.
  void Close() {
    renderer_.reset();
    window_.reset();
  }

  // The active scene as its main camera sees it now; empty (with a test failure) when no
  // window or renderer can be had.
  RgbImage Take(const std::string& keepAs = "") {
    if (!renderer_ && !Open()) return {};
    renderer_->Render(*Scene::Active(), width_, height_);
    RgbImage img = renderer_->Capture();
    if (const char* dir = std::getenv("RS_SHOTS_DIR"); dir && !keepAs.empty()) {
      std::string error;
      SavePng(img, std::string(dir) + "/" + keepAs + ".png", error);
    }
    return img;
  }

 private:
  bool Open() {
    WindowSettings ws;
    ws.width = width_;
    ws.height = height_;
    ws.hidden = true;
    ws.vsync = false;
    ws.highDpi = false;
    std::string error;
    window_ = Window::Open(ws, error);
    EXPECT_TRUE(window_) << error;
    if (!window_) return false;
    renderer_ = Renderer::Create([](const char* name) { return SDL_GL_GetProcAddress(name); },
                                 window_->isGles(), error);
    EXPECT_TRUE(renderer_) << error;
    if (!renderer_) return false;
    renderer_->Render(*Scene::Active(), width_, height_);  // the first frame uploads the meshes
    return true;
  }

  int width_, height_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
};

// A headless "Game" session that can also take pictures of itself.
class PicturedSessionTest : public testing_game::GameSessionTest {
 protected:
  PicturedSessionTest(int width, int height) : shot_(width, height) {}
  void SetUp() override {
    OffscreenShot::UseOffscreenDriverIfNoDisplay();
    GameSessionTest::SetUp();
  }
  void TearDown() override {
    shot_.Close();
    GameSessionTest::TearDown();
  }
  // The scene and its interface, as a window would show them.
  RgbImage TakeWithInterface(const std::string& keepAs) {
    UiDrawList& list = CurrentUiDrawList();
    list.Clear();
    UiSystem::Of(*Scene::Active()).BuildDrawList(list);
    RgbImage img = shot_.Take(keepAs);
    list.Clear();
    return img;
  }
  OffscreenShot shot_;
};

}  // namespace rs::testing_support
