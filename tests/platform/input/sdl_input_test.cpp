#include "platform/input/sdl_input.h"

#include <gtest/gtest.h>

#include "platform/input.h"

namespace rs {
namespace {

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    screen.width = 1280;
    screen.height = 720;
    screen.pixelsPerPoint = 2.0f;
  }
  void TearDown() override { Input::Reset(); }
  SdlInputScreen screen;
};

TEST_F(SdlInputTest, FingersArriveInPixelsAndMouseCopiesOfTouchesAreDropped) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 42;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.5f;
  EXPECT_TRUE(HandleSdlInputEvent(e, screen));
  // The mouse events SDL makes up from that touch are not a second pointer.
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.which = SDL_TOUCH_MOUSEID;
  m.button.button = SDL_BUTTON_LEFT;
  HandleSdlInputEvent(m, screen);
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 42);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(320, 360));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, LosingFocusLiftsTheFingersThatWereDown) {
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 3;
  HandleSdlInputEvent(e, screen);
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(HandleSdlInputEvent(w, screen));
  w.window.event = SDL_WINDOWEVENT_MOVED;
  EXPECT_FALSE(HandleSdlInputEvent(w, screen));
  Input::BeginFrame();
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, TheMouseIsScaledToDrawablePixels) {
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.which = 0;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 100;
  m.button.y = 50;
  HandleSdlInputEvent(m, screen);
  Input::BeginFrame();
  EXPECT_EQ(Input::mousePosition(), Vec2(200, 100));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFingerId);
}

TEST_F(SdlInputTest, KeysIgnoreRepeatsAndPadSticksHaveADeadZone) {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_LSHIFT;
  HandleSdlInputEvent(k, screen);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown("leftshift"));
  k.key.repeat = 1;
  HandleSdlInputEvent(k, screen);
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown("leftshift"));
  EXPECT_TRUE(Input::GetKey("leftshift"));

  struct Case {
    Sint16 raw;
    float horizontal;
  };
  // Dead zone 0.2, rescaled so full deflection is still 1.
  const Case cases[] = {{0, 0}, {6000, 0}, {32767, 1}, {-32768, -1}, {19660, 0.5f}};
  for (const Case& c : cases) {
    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    a.caxis.value = c.raw;
    HandleSdlInputEvent(a, screen);
    Input::BeginFrame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-3f) << c.raw;
  }
  // Stick up is SDL's negative y and the game's positive Vertical.
  SDL_Event a{};
  a.type = SDL_CONTROLLERAXISMOTION;
  a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  a.caxis.value = -32768;
  HandleSdlInputEvent(a, screen);
  Input::BeginFrame();
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace rs
