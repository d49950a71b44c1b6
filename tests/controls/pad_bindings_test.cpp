#include "controls/pad_bindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/input.h"
#include "platform/store.h"

namespace rs {
namespace {

class PadBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override { KeyValueStore::SetCurrent(store_.get()); }
  void TearDown() override { KeyValueStore::SetCurrent(nullptr); }
  static size_t Action(const char* id) {
    const int i = PadActionIndex(id);
    EXPECT_GE(i, 0) << id;
    return size_t(i);
  }
  std::unique_ptr<KeyValueStore> store_ = KeyValueStore::InMemory();
};

TEST_F(PadBindingsTest, AFreshInstallHasOneButtonPerActionAndEveryTargetIsNamed) {
  std::set<std::string> used;
  for (size_t i = 0; i < PadActions().size(); ++i) {
    const std::string key = PadBinding(i);
    EXPECT_FALSE(Input::PadButtonLabel(key).empty()) << key << " is not a pad button";
    EXPECT_TRUE(used.insert(key).second) << key << " does two things";
    EXPECT_NE(PadActions()[i].targets[0], nullptr) << PadActions()[i].id;
  }
  EXPECT_EQ(PadBinding(Action("throttle")), "padrt");
  EXPECT_EQ(PadBinding(Action("brake")), "padlt");
}

TEST_F(PadBindingsTest, ARebindSwapsWithTheActionThatHadTheButtonAndBadKeysChangeNothing) {
  const unsigned version = PadBindingsVersion();
  ASSERT_TRUE(SetPadBinding(Action("throttle"), "pada"));
  EXPECT_GT(PadBindingsVersion(), version);
  EXPECT_EQ(PadBinding(Action("throttle")), "pada");
  EXPECT_EQ(PadBinding(Action("board")), "padrt");
  EXPECT_EQ(store_->GetString("PadBind.throttle"), "pada");

  // Not pad buttons, or no such action: refused, nothing moves.
  for (const char* key : {"w", "space", "", "padz"})
    EXPECT_FALSE(SetPadBinding(Action("engine"), key)) << key;
  EXPECT_FALSE(SetPadBinding(PadActions().size(), "padb"));
  EXPECT_EQ(PadBinding(Action("engine")), "padx");

  // A stored value that is no pad button (an older build's, a hand-edited save) reads as
  // the default.
  store_->SetString("PadBind.camera", "joystick button 7");
  EXPECT_EQ(PadBinding(Action("camera")), "pady");

  ResetPadBindings();
  EXPECT_EQ(PadBinding(Action("throttle")), "padrt");
  EXPECT_EQ(PadBinding(Action("board")), "pada");
}

TEST_F(PadBindingsTest, ClashingStoredButtonsStillGiveEachActionItsOwnAndARebindSettlesThem) {
  // An older build's or a hand-edited save: two actions on A (boarding's default as well),
  // the camera on the engine's default, the clutch a number.
  store_->SetString("PadBind.throttle", "pada");
  store_->SetString("PadBind.brake", "pada");
  store_->SetString("PadBind.camera", "padx");
  store_->SetInt("PadBind.clutch", 3);
  const auto expectWhole = [] {
    std::set<std::string> used;
    for (size_t i = 0; i < PadActions().size(); ++i) {
      const std::string key = PadBinding(i);
      EXPECT_FALSE(Input::PadButtonLabel(key).empty()) << PadActions()[i].id << ": " << key;
      EXPECT_TRUE(used.insert(key).second) << key << " does two things";
    }
  };
  expectWhole();
  EXPECT_EQ(PadBinding(Action("throttle")), "pada") << "listed first, it keeps its choice";
  EXPECT_EQ(PadBinding(Action("camera")), "padx");
  EXPECT_EQ(PadBinding(Action("clutch")), "padlb");
  const std::string brake = PadBinding(Action("brake"));

  // The engine takes A: the throttle gets the engine's button, and the brake's stale claim on
  // A, listed before the engine, no longer takes A back from it.
  const std::string engine = PadBinding(Action("engine"));
  ASSERT_TRUE(SetPadBinding(Action("engine"), "pada"));
  expectWhole();
  EXPECT_EQ(PadBinding(Action("engine")), "pada");
  EXPECT_EQ(PadBinding(Action("throttle")), engine);
  EXPECT_EQ(PadBinding(Action("brake")), brake);
  EXPECT_EQ(PadBinding(Action("camera")), "padx");
}

}  // namespace
}  // namespace rs
