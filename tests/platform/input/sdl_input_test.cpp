/*
 * Passes SDL events to HandleSdlInputEvent and reads the outcome through Input, so a check covers
 * both the translation and the state behind it. The handler's input shows in the getters once
 * BeginFrame has run. The first fixture supplies a screen size and pixel scale for fingers and
 * mouse; the second also clears the pad state, which the SDL reader keeps apart from Input. Most
 * events are filled in by hand, but the last test lets SDL produce them from a virtual device.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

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
    // Applies to mouse events, whose coordinates come in window points. Finger positions are
    // scaled by width and height alone, which are already in pixels.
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
  // SDL gives finger positions as fractions of the window: 0.25 * 1280 = 320 and 0.5 * 720 = 360.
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
  // The result tells whether the event meant anything to input. Losing focus does, a moved window
  // does not.
  EXPECT_FALSE(HandleSdlInputEvent(w, screen));
  Input::BeginFrame();
  // One frame reports the lifted finger, the next takes it off the list.
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, TheMouseIsScaledToDrawablePixels) {
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  // Any id other than SDL_TOUCH_MOUSEID is a real mouse, so this press is kept and, with no finger
  // down, also acts as a touch.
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
  // SDL marks the downs that a held key keeps sending. Taking this one for a new press would give
  // a second down edge.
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
  // 19660 / 32767 is 0.6, and (0.6 - 0.2) / (1 - 0.2) = 0.5; 6000 is 0.18 and falls inside the
  // dead zone. An axis event replaces the value before it, so the rows need no reset.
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

namespace rs {
namespace {

class SdlPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    // Input::Reset does not reach what the reader remembers for each pad. A button left held there
    // could count as held in the next test.
    ForgetSdlPadState();
  }
  void TearDown() override {
    ForgetSdlPadState();
    Input::Reset();
  }
  // Sends one pad event and gives it a frame of its own, so an edge checked afterwards belongs to
  // that event. The type decides which part of the SDL_Event union is filled: "what" is an axis or
  // a button, and is unused for a removal.
  static void Send(Uint32 type, SDL_JoystickID pad, int what, Sint16 value = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_CONTROLLERAXISMOTION) {
      e.caxis.which = pad;
      e.caxis.axis = Uint8(what);
      e.caxis.value = value;
    } else if (type == SDL_CONTROLLERDEVICEREMOVED) {
      e.cdevice.which = pad;
    } else {
      e.cbutton.which = pad;
      e.cbutton.button = Uint8(what);
    }
    // Pad events carry no screen position, so a default screen will do.
    EXPECT_TRUE(HandleSdlInputEvent(e, SdlInputScreen{}));
    Input::BeginFrame();
  }
};

TEST_F(SdlPadTest, TriggersAreButtonsWithAGapBetweenPressAndRelease) {
  struct Step {
    float travel;  // 0..1
    bool held;
  };
  // Down past half the travel, up only below 0.35: resting near the point does not chatter.
  const Step steps[] = {{0.3f, false}, {0.49f, false}, {0.6f, true},
                        {0.4f, true},  {0.36f, true},  {0.2f, false}};
  // The order matters and nothing is reset between steps: 0.4 reads as held only because 0.6 came
  // before it, while 0.49 on the way down does not press yet.
  for (const Step& s : steps) {
    Send(SDL_CONTROLLERAXISMOTION, 1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Sint16(s.travel * 32767));
    EXPECT_EQ(Input::GetKey("padrt"), s.held) << s.travel;
  }
  EXPECT_FALSE(Input::GetKey("padlt"));
}

TEST_F(SdlPadTest, TwoPadsCountAsOneAndAnUnpluggedPadLetsGo) {
  Send(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(Input::GetKeyDown("pada"));
  Send(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_A);
  EXPECT_FALSE(Input::GetKeyDown("pada")) << "already held by the first pad";
  Send(SDL_CONTROLLERBUTTONUP, 1, SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(Input::GetKey("pada")) << "the second pad still holds it";
  Send(SDL_CONTROLLERAXISMOTION, 2, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Send(SDL_CONTROLLERBUTTONDOWN, 2, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_TRUE(Input::padUsed());
  EXPECT_TRUE(Input::GetKey("padlb"));

  // No button-up or centred stick is sent for pad 2. The removal alone has to let go of A, the
  // left shoulder and the stick.
  Send(SDL_CONTROLLERDEVICEREMOVED, 2, 0);
  EXPECT_FALSE(Input::GetKey("pada"));
  EXPECT_TRUE(Input::GetKeyUp("padlb"));
  EXPECT_EQ(Input::GetPadAxis("Horizontal"), 0.0f);
}

TEST_F(SdlPadTest, TheStickShapeSetsTheDeadZoneAndTheResponse) {
  struct Case {
    float deadZone, response, raw, value;
  };
  const Case cases[] = {
      {0.2f, 1.0f, 0.1f, 0.0f},   {0.2f, 1.0f, 0.6f, 0.5f},
      {0.0f, 1.0f, 0.3f, 0.3f},   {0.0f, 2.0f, 0.25f, 0.5f},  // answers sooner: sqrt
      {0.0f, 0.5f, 0.5f, 0.25f},                              // later: squared
      {0.2f, 2.0f, 1.0f, 1.0f},                               // the end still reads 1
      {0.2f, 1.0f, -1.5f, -1.0f},
  };
  for (const Case& c : cases) {
    // The second axis gets the mirrored value, which checks the sign and that each axis is shaped
    // by itself. Past the dead zone the value is rescaled to 0..1 and raised to 1 / response: 0.25
    // with response 2 gives 0.5, and 0.5 with response 0.5 gives 0.25. Input beyond the end, such
    // as -1.5, is clamped.
    const Vec2 v = ShapeStick(Vec2(c.raw, -c.raw), StickShape{c.deadZone, c.response});
    EXPECT_NEAR(v.x, c.value, 1e-5f) << c.deadZone << " " << c.response << " " << c.raw;
    EXPECT_NEAR(v.y, -c.value, 1e-5f);
  }
  // A NaN axis reads as 0 and does not spoil the other one, which gets the default shape: (0.5 -
  // 0.2) / 0.8 = 0.375.
  EXPECT_EQ(ShapeStick(Vec2(NAN, 0.5f), StickShape{}), Vec2(0.0f, 0.375f));

  // The reader applies the current shape.
  const StickShape before = StickShape::pad();
  // pad() hands out a reference to the shape the reader uses, so the change outlives this test
  // unless the old one is put back. Here (0.6 - 0.5) / 0.5 = 0.2.
  StickShape::pad() = StickShape{0.5f, 1.0f};
  Send(SDL_CONTROLLERAXISMOTION, 1, SDL_CONTROLLER_AXIS_LEFTX, 19660);  // 0.6
  EXPECT_NEAR(Input::GetPadAxis("Horizontal"), 0.2f, 1e-3f);
  StickShape::pad() = before;
}

// A virtual pad plugged in through SDL itself: the device-added event opens it, its
// buttons arrive as game-controller events, and pulling it out lets go.
TEST_F(SdlPadTest, AVirtualPadIsOpenedWhenPluggedAndLetsGoWhenPulledOut) {
  ASSERT_TRUE(StartSdlPads()) << SDL_GetError();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "test pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  // SDL turns the virtual pad's state into events during the update, so that comes before polling.
  // The whole batch lands in one frame.
  auto pump = [] {
    SDL_Event e;
    SDL_GameControllerUpdate();
    while (SDL_PollEvent(&e)) HandleSdlInputEvent(e, SdlInputScreen{});
    Input::BeginFrame();
  };
  pump();
  EXPECT_EQ(Input::padCount(), 1);
  // SDL finds a joystick by instance id only while it is open, so a non-null result shows that the
  // handler opened the pad. The attach call returned a device index, which has to be converted
  // first.
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(joystick, nullptr);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
  pump();
  EXPECT_TRUE(Input::GetKeyDown("padstart"));
  SDL_JoystickDetachVirtual(device);
  // Start was never released, so the key can only come up through the removal.
  pump();
  EXPECT_EQ(Input::padCount(), 0);
  EXPECT_FALSE(Input::GetKey("padstart"));
  StopSdlPads();
}

}  // namespace
}  // namespace rs
