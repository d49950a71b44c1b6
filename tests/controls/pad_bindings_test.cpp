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

}  // namespace
}  // namespace rs
