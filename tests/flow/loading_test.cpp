#include "flow/loading.h"

#include <gtest/gtest.h>

#include "platform/engine_state.h"
#include "platform/frame.h"
#include "platform/scene.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "world/prefabs/flow/loading_panel.h"

namespace rs {
namespace {

TEST(LoadingLabel, FractionAndPercentFromProgress) {
  struct Case {
    float progress;
    float fraction;
  } cases[] = {{0.0f, 0.0f}, {0.4f, 0.5f}, {0.8f, 1.0f}, {0.95f, 1.0f}, {-0.1f, 0.0f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(LoadingFraction(c.progress), c.fraction) << c.progress;

  // The percentage rounds to the nearest whole number, halves to the even one.
  struct Label {
    float fraction;
    const char* text;
  } labels[] = {{0.5f, "50%"},  {0.125f, "12%"}, {0.135f, "14%"},
                {1.0f, "100%"}, {0.0f, "0%"},    {0.006f, "1%"}};
  for (const Label& l : labels) EXPECT_EQ(LoadingLabel(l.fraction), l.text) << l.fraction;
}

// Two small scenes: "From" holds a loading panel and the component that starts the routine,
// "To" one marker object. The store is in memory.
class LoadingTest : public ::testing::Test {
 protected:
  struct Owner : Component {};
  // What the panel shows at the end of each frame, after the routine's step.
  struct Recorder : Component {
    static inline std::vector<std::pair<float, std::string>> seen;
    void LateUpdate() override {
      const LoadingPanel* p = gameObject()->scene()->FindObjectOfType<LoadingPanel>();
      if (p) seen.emplace_back(p->fill->fillAmount, p->label->text);
    }
  };

  void SetUp() override {
    EngineState::ResetAll();
    store_ = KeyValueStore::InMemory();
    KeyValueStore::SetCurrent(store_.get());
    SceneManager& scenes = SceneManager::Get();
    scenes.Register("From", [](Scene& s) {
      Canvas* canvas = ui::CreateCanvas(s, "canvas");
      BuildLoadingPanel(canvas->gameObject());
      s.CreateGameObject("owner")->AddComponent<Owner>();
      s.CreateGameObject("recorder")->AddComponent<Recorder>();
    });
    scenes.Register("To", [](Scene& s) { s.CreateGameObject("arrived"); });
    scenes.LoadNow("From");
  }
  void TearDown() override {
    SceneManager::Get().Unload();
    KeyValueStore::SetCurrent(nullptr);
  }
  static Owner* TheOwner() { return Scene::Active()->FindObjectOfType<Owner>(); }

  FrameLoop loop_;
  std::unique_ptr<KeyValueStore> store_;
};

TEST_F(LoadingTest, PanelFillsToFullAndTheNewSceneReplacesTheOld) {
  GameObject* panel = Scene::Active()->FindObject("canvas")->Find("loadingScreen");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  LoadingPanel* parts = panel->GetComponent<LoadingPanel>();
  store_->SetInt("Money", 7);  // pending until a save
  TheOwner()->StartRoutine(LoadingRoutine(panel, "To"));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(parts->label->text, "0%");

  // The bar is seen to move: it reads a growing fill on several frames before the switch,
  // and full ("100%") on the last one.
  Recorder::seen.clear();
  for (int frame = 0; frame < 30 && Scene::Active()->name() == "From"; ++frame)
    loop_.Frame(1.0f / 60.0f);
  ASSERT_EQ(Scene::Active()->name(), "To");
  const auto& seen = Recorder::seen;
  ASSERT_GE(seen.size(), 4u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].first, seen[i - 1].first);
  EXPECT_EQ(seen[1].second, "28%");  // 0.225 of progress after the first frame: 0.28
  EXPECT_FLOAT_EQ(seen.back().first, 1.0f);
  EXPECT_EQ(seen.back().second, "100%");
  EXPECT_NE(Scene::Active()->FindObject("arrived"), nullptr);
  EXPECT_FALSE(store_->hasPending());  // a scene change is a save point
}

TEST_F(LoadingTest, HeldLoadWaitsAtNinetyPercentUntilReleased) {
  auto load = SceneManager::Get().LoadSceneAsync("To", false);
  for (int i = 0; i < 20; ++i) loop_.Frame(1.0f / 60.0f);
  EXPECT_FALSE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, SceneLoad::kHeldProgress);
  EXPECT_EQ(Scene::Active()->name(), "From");

  load->allowSceneActivation = true;
  loop_.Frame(1.0f / 60.0f);
  EXPECT_TRUE(load->isDone);
  EXPECT_FALSE(load->failed);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_EQ(Scene::Active()->name(), "To");
}

TEST_F(LoadingTest, PreparationStepsRunOneAFrameBeforeTheBuild) {
  std::vector<int> ran;
  SceneManager& scenes = SceneManager::Get();
  scenes.Register("Prepared", [&](Scene&) { ran.push_back(0); });
  for (int i = 1; i <= 6; ++i) scenes.AddPreparation("Prepared", [&ran, i] { ran.push_back(i); });
  auto load = scenes.LoadSceneAsync("Prepared");
  std::vector<float> progress;
  while (!load->isDone) {
    loop_.Frame(1.0f / 60.0f);
    progress.push_back(load->progress);
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
  ASSERT_EQ(progress.size(), 7u);  // six frames of preparation, then the switch
  EXPECT_FLOAT_EQ(progress[2], SceneLoad::kHeldProgress * 3.0f / 6.0f);

  // Registered again (as every start of the game does), the scene has its steps once.
  ran.clear();
  scenes.Register("Prepared", [&](Scene&) { ran.push_back(0); });
  scenes.AddPreparation("Prepared", [&ran] { ran.push_back(1); });
  load = scenes.LoadSceneAsync("Prepared");
  while (!load->isDone) loop_.Frame(1.0f / 60.0f);
  EXPECT_EQ(ran, (std::vector<int>{1, 0}));
}

TEST_F(LoadingTest, UnknownSceneFailsAndTheOldSceneStays) {
  GameObject* panel = Scene::Active()->FindObject("canvas")->Find("loadingScreen");
  TheOwner()->StartRoutine(LoadingRoutine(panel, "Nowhere"));
  for (int i = 0; i < 10; ++i) loop_.Frame(1.0f / 60.0f);
  EXPECT_EQ(Scene::Active()->name(), "From");
  EXPECT_EQ(panel->GetComponent<LoadingPanel>()->label->text, "0%");
  EXPECT_EQ(SceneManager::Get().pendingLoad(), nullptr);
}

TEST_F(LoadingTest, ANewRequestReplacesAPendingOne) {
  auto first = SceneManager::Get().LoadSceneAsync("To", false);
  auto second = SceneManager::Get().LoadSceneAsync("From");
  EXPECT_TRUE(first->isDone && first->failed);
  for (int i = 0; i < 10 && !second->isDone; ++i) loop_.Frame(1.0f / 60.0f);
  EXPECT_TRUE(second->isDone && !second->failed);
  EXPECT_EQ(Scene::Active()->name(), "From");
}

}  // namespace
}  // namespace rs
