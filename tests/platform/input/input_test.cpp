/*
 * Feeds raw key, touch, mouse, pad and text input and checks what the getters report afterwards.
 * The Feed calls only queue: BeginFrame turns what was fed into the state of one frame, so the
 * tests feed, begin a frame and then look. A further BeginFrame with nothing fed shows which
 * results last a single frame, such as down edges, movement and typed text. The state is static
 * and shared, so the fixture resets it on both sides of a test.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, AxesFromKeysArrowsAndThePad) {
  struct Case {
    std::vector<const char*> held;
    float padX, padY;
    float horizontal, vertical;
  };
  const Case cases[] = {
      {{}, 0, 0, 0, 0},
      {{"d"}, 0, 0, 1, 0},
      {{"a", "up"}, 0, 0, -1, 1},
      {{"a", "d"}, 0, 0, 0, 0},      // both ways cancel
      {{"s", "down"}, 0, 0, 0, -1},  // two keys of one way count once
      {{}, 0.5f, -0.25f, 0.5f, -0.25f},
      {{"right"}, 0.5f, 0, 1, 0},  // keys and pad add up, clamped
  };
  for (const Case& c : cases) {
    // The fixture resets around the whole test, not around a row. Without this the "d" of the
    // second row would still be held in the third and cancel its "a", giving 0 instead of -1.
    Input::Reset();
    for (const char* k : c.held) ASSERT_TRUE(Input::FeedKey(k, true)) << k;
    // The flag picks the axis: false is horizontal, true is vertical. In the last row the key
    // gives 1 and the pad 0.5, and the sum of 1.5 is clamped to 1.
    Input::FeedPadAxis(false, c.padX);
    Input::FeedPadAxis(true, c.padY);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical);
  }
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputTest, KeysGoDownAndUpForOneFrameAndTakeAnySpelling) {
  EXPECT_TRUE(Input::FeedKey("Left Shift", true));
  EXPECT_FALSE(Input::FeedKey("hyperdrive", true));
  EXPECT_FALSE(Input::GetKey("leftshift")) << "nothing before the frame starts";
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKey("LeftShift"));
  EXPECT_TRUE(Input::GetKeyDown("left_shift"));
  EXPECT_TRUE(Input::GetKey("shift"));
  // Nothing was fed since the last frame, so the key stays held but its down edge is gone.
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKey("leftshift"));
  EXPECT_FALSE(Input::GetKeyDown("leftshift"));
  Input::FeedKey("leftshift", false);
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKey("leftshift"));
  EXPECT_TRUE(Input::GetKeyUp("leftshift"));
  EXPECT_EQ(Input::CanonicalKeyName("Esc"), "escape");
  EXPECT_EQ(Input::CanonicalKeyName("nope"), "");
}

TEST_F(InputTest, TouchesCarryPhaseAndMovementSinceTheLastFrame) {
  Input::FeedTouch(5, TouchPhase::Began, Vec2(100, 100));
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  // GetTouch takes a place in the list, not a finger id: finger 5 is touch 0.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 5);

  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // Two moves in one frame add up.
  Input::FeedTouch(5, TouchPhase::Moved, Vec2(110, 100));
  Input::FeedTouch(5, TouchPhase::Moved, Vec2(130, 90));
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Measured from where the finger was in the last frame, (100, 100), not from the move before.
  // The touch merges both moves, while pointerEvents below keeps them apart.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, -10));
  EXPECT_EQ(Input::pointerEvents().size(), 2u);

  Input::FeedTouch(5, TouchPhase::Ended, Vec2(130, 90));
  Input::BeginFrame();
  // An ended touch stays listed for one frame so that its end can be seen. The next BeginFrame
  // removes it, and index 0 is then out of range.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);

  // Moves and ends of a finger that never went down are nothing.
  Input::FeedTouch(9, TouchPhase::Moved, Vec2(1, 1));
  Input::FeedTouch(9, TouchPhase::Ended, Vec2(1, 1));
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::pointerEvents().empty());
}

TEST_F(InputTest, TheMouseIsAFingerOnlyWhileNoRealFingerIsDown) {
  Input::FeedMouseButton(0, true, Vec2(50, 60));
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, Input::kMouseFingerId);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Input::FeedMouseMove(Vec2(70, 60));
  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(20, 0));
  EXPECT_EQ(Input::mousePosition(), Vec2(70, 60));
  Input::FeedMouseButton(0, false, Vec2(70, 60));
  Input::BeginFrame();
  // The second frame leaves room for the ended touch to be listed once before the count is read.
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);

  // With a real finger down, the mouse button is only a mouse button.
  Input::FeedTouch(1, TouchPhase::Began, Vec2(10, 10));
  Input::FeedMouseButton(0, true, Vec2(50, 60));
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, ReleaseAllLetsGoOfFingersMouseKeysAndPad) {
  Input::FeedTouch(1, TouchPhase::Began, Vec2(10, 10));
  Input::FeedTouch(2, TouchPhase::Began, Vec2(20, 20));
  Input::FeedKey("w", true);
  Input::FeedMouseButton(1, true, Vec2(5, 5));
  Input::FeedPadAxis(false, 0.8f);
  Input::BeginFrame();
  Input::FeedReleaseAll();
  Input::BeginFrame();
  // Each finger ends (and tells the interface so); keys and buttons give their up edges.
  ASSERT_EQ(Input::pointerEvents().size(), 2u);
  for (const PointerEvent& e : Input::pointerEvents()) EXPECT_EQ(e.phase, TouchPhase::Ended);
  // The touch list says Canceled where the pointer events say Ended, so a reader of touches can
  // tell a finger that was taken away from one that was lifted.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetKeyUp("w"));
  EXPECT_FALSE(Input::GetKey("w"));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
  Input::FeedText("1");
  Input::FeedText("ç");
  Input::BeginFrame();
  EXPECT_EQ(Input::inputString(), "1ç");
  Input::BeginFrame();
  EXPECT_EQ(Input::inputString(), "");
}

}  // namespace
}  // namespace rs
