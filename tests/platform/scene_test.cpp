#include "platform/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "platform/engine_state.h"
#include "platform/frame.h"
#include "platform/time.h"

namespace rs {
namespace {

std::vector<std::string> g_calls;

// Records every callback as "<object>.<callback>".
class Recorder : public Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* what) { g_calls.push_back(gameObject()->name() + "." + what); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    EngineState::ResetAll();
    Scene::SetActive(&scene);
  }
  void TearDown() override { Scene::SetActive(nullptr); }
  std::vector<std::string> Calls(const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& c : g_calls)
      if (c.size() >= suffix.size() &&
          c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(c);
    return out;
  }
  FrameLoop loop;
  Scene scene{"Test"};
};

TEST_F(SceneTest, AwakeAndOnEnableRunObjectByObjectAsTheyAreCreated) {
  GameObject* controls = scene.CreateGameObject("controls");
  controls->AddComponent<Recorder>();
  GameObject* bike = scene.CreateGameObject("bike");
  bike->AddComponent<Recorder>();
  const std::vector<std::string> atCreation = {"controls.Awake", "controls.OnEnable", "bike.Awake",
                                               "bike.OnEnable"};
  EXPECT_EQ(g_calls, atCreation);

  loop.Frame(1.0f / 60.0f);
  // Start once, before the first Update, then Update every frame.
  loop.Frame(1.0f / 60.0f);
  const std::vector<std::string> starts = {"controls.Start", "bike.Start"};
  EXPECT_EQ(Calls(".Start"), starts);
  EXPECT_EQ(Calls(".Update").size(), 4u);
}

TEST_F(SceneTest, InactiveParentsDeferAwakeAndSilenceChildren) {
  GameObject* parent = scene.CreateGameObject("parent");
  parent->SetActive(false);
  GameObject* child = scene.CreateGameObject("child", parent);
  child->AddComponent<Recorder>();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  loop.Frame(0.1f);
  EXPECT_TRUE(g_calls.empty());

  parent->SetActive(true);
  const std::vector<std::string> woke = {"child.Awake", "child.OnEnable"};
  EXPECT_EQ(g_calls, woke);
  parent->SetActive(false);
  EXPECT_EQ(g_calls.back(), "child.OnDisable");
  // Disabling the component itself while inactive calls nothing more.
  child->GetComponent<Recorder>()->SetEnabled(false);
  parent->SetActive(true);
  EXPECT_EQ(g_calls.back(), "child.OnDisable");
}

TEST_F(SceneTest, DestroyHappensAtTheEndOfTheFrameOrAfterADelay) {
  Ref<GameObject> a = scene.CreateGameObject("a");
  a->AddComponent<Recorder>();
  Ref<GameObject> b = scene.CreateGameObject("b");
  b->AddComponent<Recorder>();
  GameObject* child = scene.CreateGameObject("bchild", b);
  child->AddComponent<Recorder>();
  Destroy(a);
  EXPECT_TRUE(scene.Contains(a));  // still there until the frame ends
  Destroy(b, 0.5f);
  loop.Frame(0.1f);
  EXPECT_FALSE(scene.Contains(a));
  EXPECT_TRUE(scene.Contains(b));
  EXPECT_EQ(Calls(".OnDestroy"), std::vector<std::string>{"a.OnDestroy"});
  for (int i = 0; i < 5; ++i) loop.Frame(0.1f);
  EXPECT_FALSE(scene.Contains(b));
  // The child goes with its parent: OnDisable for the whole tree before any OnDestroy.
  const std::vector<std::string> tail(g_calls.end() - 4, g_calls.end());
  const std::vector<std::string> expected = {"b.OnDisable", "bchild.OnDisable", "b.OnDestroy",
                                             "bchild.OnDestroy"};
  EXPECT_EQ(tail, expected);
}

TEST_F(SceneTest, ARoutineEndsWithItsOwner) {
  GameObject* obj = scene.CreateGameObject("owner");
  Recorder* r = obj->AddComponent<Recorder>();
  int ticks = 0;
  auto tick = [&]() -> Routine {
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  };
  r->StartRoutine(tick());
  loop.Frame(0.1f);
  loop.Frame(0.1f);
  // Disabling does not stop it; destroying does.
  r->SetEnabled(false);
  loop.Frame(0.1f);
  EXPECT_EQ(ticks, 3);
  Destroy(obj);
  loop.Frame(0.1f);  // destroyed at the end of this frame, after its tick
  loop.Frame(0.1f);
  EXPECT_EQ(ticks, 4);
}

// A component with references inside and outside its own tree.
class Rig : public Component {
 public:
  Ref<GameObject> wheel;
  Ref<Recorder> recorder;
  Ref<Transform> outside;
  std::vector<Ref<GameObject>> parts;
  int tuning = 0;
};

TEST_F(SceneTest, CloneRemapsReferencesIntoItsOwnTree) {
  GameObject* world = scene.CreateGameObject("world");
  GameObject* tmpl = scene.CreateGameObject("bike");
  GameObject* wheel = scene.CreateGameObject("wheel", tmpl);
  wheel->transform()->SetLocalPosition({0, 0, 1});
  Recorder* rec = wheel->AddComponent<Recorder>();
  Rig* rig = tmpl->AddComponent<Rig>();
  rig->wheel = wheel;
  rig->recorder = rec;
  rig->outside = world->transform();
  rig->parts = {wheel, world};
  rig->tuning = 7;
  tmpl->SetActive(false);  // a template waits inactive
  g_calls.clear();

  GameObject* clone = scene.Instantiate(tmpl, {10, 0, 0}, Euler(0, 90, 0));
  clone->SetActive(true);
  Rig* copy = clone->GetComponent<Rig>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->tuning, 7);
  GameObject* clonedWheel = clone->Find("wheel");
  ASSERT_NE(clonedWheel, nullptr);
  EXPECT_NE(clonedWheel, wheel);
  EXPECT_EQ(copy->wheel.get(), clonedWheel);
  EXPECT_EQ(copy->recorder.get(), clonedWheel->GetComponent<Recorder>());
  EXPECT_EQ(copy->outside.get(), world->transform());  // outside the tree: unchanged
  EXPECT_EQ(copy->parts[0].get(), clonedWheel);
  EXPECT_EQ(copy->parts[1].get(), world);
  EXPECT_EQ(rig->wheel.get(), wheel);  // the template keeps its own
  // The clone's child sits where the template's would, turned with the clone.
  const Vec3 p = clonedWheel->transform()->position();
  EXPECT_NEAR(p.x, 11.0f, 1e-5f);
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"wheel.Awake", "wheel.OnEnable"}));
}

TEST_F(SceneTest, LookUpsAndMissingReferences) {
  GameObject* root = scene.CreateGameObject("root");
  GameObject* hidden = scene.CreateGameObject("hidden", root);
  hidden->AddComponent<Recorder>();
  hidden->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(scene.FindObjectsOfType<Recorder>().size(), 0u);
  EXPECT_EQ(scene.FindObjectsOfType<Recorder>(true).size(), 1u);
  EXPECT_EQ(hidden->GetComponentInParent<Recorder>(), hidden->GetComponent<Recorder>());
  EXPECT_EQ(root->Find("hidden"), hidden);
  EXPECT_EQ(root->Find("nope"), nullptr);

  // Using an empty reference ends that callback with a logged error; the frame goes on.
  struct UsesMissing : Component {
    Ref<Transform> target;
    int updates = 0;
    void Update() override {
      ++updates;
      target->SetPosition({1, 2, 3});
    }
  };
  Log::SetEcho(false);
  auto* user = root->AddComponent<UsesMissing>();
  loop.Frame(0.1f);
  loop.Frame(0.1f);
  Log::SetEcho(true);
  EXPECT_EQ(user->updates, 2);
  EXPECT_NE(Log::Lines().back().text.find("missing reference"), std::string::npos);
}

// A second kind of recorder, to see a base type's list gather its derived types.
class LoudRecorder : public Recorder {};

TEST_F(SceneTest, ComponentsOfATypeFollowAddsDestroysAndClones) {
  auto names = [&](bool includeInactive) {
    std::vector<std::string> out;
    for (Recorder* r : scene.ComponentsOfType<Recorder>(includeInactive))
      out.push_back(r->gameObject()->name());
    return out;
  };
  using Names = std::vector<std::string>;
  GameObject* a = scene.CreateGameObject("a");
  a->AddComponent<Recorder>();
  EXPECT_EQ(names(false), Names{"a"});  // the list is made here, from what exists

  GameObject* hidden = scene.CreateGameObject("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<LoudRecorder>();
  GameObject* b = scene.CreateGameObject("b");
  b->AddComponent<LoudRecorder>();
  EXPECT_EQ(names(false), (Names{"a", "b"}));
  EXPECT_EQ(names(true), (Names{"a", "hidden", "b"}));
  EXPECT_EQ(scene.FindObjectOfType<LoudRecorder>()->gameObject(), b);
  EXPECT_EQ(scene.FindObjectOfType<LoudRecorder>(true)->gameObject(), hidden);
  EXPECT_EQ(scene.FindObjectsOfType<Recorder>(true).size(), 3u);

  // A component destroyed in the middle of a walk is skipped by the rest of it at once.
  GameObject* c = scene.Instantiate(b);
  c->SetName("c");
  Names walked;
  for (Recorder* r : scene.ComponentsOfType<Recorder>()) {
    walked.push_back(r->gameObject()->name());
    if (r->gameObject() == a) {
      scene.DestroyImmediate(b);
      scene.CreateGameObject("late")->AddComponent<Recorder>();  // after the walk began
    }
  }
  EXPECT_EQ(walked, (Names{"a", "c"}));
  EXPECT_EQ(names(false), (Names{"a", "c", "late"}));

  scene.Destroy(c->GetComponent<Recorder>());
  loop.Frame(0.1f);
  EXPECT_EQ(names(true), (Names{"a", "hidden", "late"}));
  EXPECT_TRUE(scene.ComponentsOfType<Rig>().empty());
}

TEST_F(SceneTest, AReferenceToADestroyedObjectReadsEmptyEvenAtAReusedAddress) {
  struct Case {
    const char* how;
    void (*destroy)(Scene&, GameObject* target, GameObject* parent);
  };
  const Case cases[] = {
      {"at the end of the frame", [](Scene&, GameObject* t, GameObject*) { Destroy(t); }},
      {"immediately", [](Scene& s, GameObject* t, GameObject*) { s.DestroyImmediate(t); }},
      {"with its parent", [](Scene&, GameObject*, GameObject* p) { Destroy(p); }},
      {"after a delay", [](Scene&, GameObject* t, GameObject*) { Destroy(t, 0.05f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    GameObject* parent = scene.CreateGameObject("parent");
    GameObject* target = scene.CreateGameObject("target", parent);
    Ref<GameObject> object = target;
    Ref<Transform> transform = target->transform();
    Ref<Recorder> component = target->AddComponent<Recorder>();
    std::vector<Ref<GameObject>> list{target, parent};
    c.destroy(scene, target, parent);
    loop.Frame(0.1f);
    EXPECT_FALSE(object);
    EXPECT_EQ(transform.get(), nullptr);
    EXPECT_EQ(component.get(), nullptr);
    EXPECT_FALSE(list[0]);
    EXPECT_FALSE(scene.Contains(object));
    EXPECT_THROW(object->name(), MissingReference);
    // "with its parent" has freed the parent already: only a live one is cleared away.
    if (list[1]) scene.DestroyImmediate(list[1].get());
  }

  // A new object at the freed address (or in the freed slot) is not the old one.
  Ref<GameObject> old = scene.CreateGameObject("old");
  const GameObject* oldAddress = old.get();
  const ObjectHandle oldHandle = old.handle();
  scene.DestroyImmediate(old.get());
  std::vector<GameObject*> made;
  for (int i = 0; i < 64 && (made.empty() || made.back() != oldAddress); ++i)
    made.push_back(scene.CreateGameObject("new"));
  EXPECT_EQ(made.front()->handle().index, oldHandle.index);  // the slot is reused first
  EXPECT_NE(made.front()->handle(), oldHandle);
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_FALSE(scene.Contains(old));
  // Where the allocator handed the address out again (it does, except under the address
  // sanitizer), a live object sits there while the old reference reads empty.
  if (made.back() == oldAddress) {
    EXPECT_TRUE(scene.Contains(made.back()));
    EXPECT_FALSE(old);
  }

  // Destroying a component alone empties the references to it, not to its object.
  GameObject* holder = scene.CreateGameObject("holder");
  Ref<Recorder> recorder = holder->AddComponent<Recorder>();
  Ref<GameObject> holderRef = holder;
  scene.Destroy(recorder.get());
  loop.Frame(0.1f);
  EXPECT_FALSE(recorder);
  EXPECT_EQ(holderRef.get(), holder);
  EXPECT_EQ(holder->GetComponent<Recorder>(), nullptr);
}

// A copy that sets its references by assignment and fills a list as it goes, rather than
// copying member by member.
class AssigningRig : public Component {
 public:
  AssigningRig() = default;
  AssigningRig(const AssigningRig& o) : Component(o) {
    wheel = o.wheel;
    wheelRecord = o.wheelRecord;
    for (const Ref<GameObject>& p : o.parts) parts.push_back(p);  // the list grows and moves
    Ref<GameObject> scratch = o.wheel;  // a temporary that dies before the clone is done
    (void)scratch;
  }
  Ref<GameObject> wheel;
  std::vector<Ref<GameObject>> parts;
  MemberRef<int> wheelRecord;  // a record inside a component of the wheel
};

// A component with a record others point into.
class Tuned : public Component {
 public:
  int record = 0;
};

TEST_F(SceneTest, CloneRemapsAssignedReferencesToo) {
  GameObject* outside = scene.CreateGameObject("outside");
  GameObject* tmpl = scene.CreateGameObject("bike");
  GameObject* wheel = scene.CreateGameObject("wheel", tmpl);
  auto* rig = tmpl->AddComponent<AssigningRig>();
  rig->wheel = wheel;
  for (int i = 0; i < 9; ++i) rig->parts.push_back(i % 2 ? outside : wheel);
  auto* tuned = wheel->AddComponent<Tuned>();
  rig->wheelRecord = {&tuned->record, tuned};
  GameObject* clone = scene.Instantiate(tmpl);
  const auto* copy = clone->GetComponent<AssigningRig>();
  GameObject* clonedWheel = clone->Find("wheel");
  EXPECT_EQ(copy->wheel.get(), clonedWheel);
  ASSERT_EQ(copy->parts.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(copy->parts[i].get(), i % 2 ? outside : clonedWheel) << i;
  auto* clonedTuned = clonedWheel->GetComponent<Tuned>();
  EXPECT_EQ(copy->wheelRecord.get(), &clonedTuned->record);
  EXPECT_EQ(rig->wheelRecord.get(), &tuned->record);
  // A record's reference goes empty with the component holding it.
  scene.Destroy(clonedTuned);
  loop.Frame(0.1f);
  EXPECT_EQ(copy->wheelRecord.get(), nullptr);
  EXPECT_EQ(rig->wheelRecord.get(), &tuned->record);
}

TEST(Transforms, ParentingKeepsTheWorldPoseOrTheLocalOne) {
  Scene scene("T");
  GameObject* parent = scene.CreateGameObject("parent");
  parent->transform()->SetPositionAndRotation({5, 0, 0}, Euler(0, 90, 0));
  GameObject* child = scene.CreateGameObject("child");
  child->transform()->SetPosition({5, 0, 2});
  child->transform()->SetParent(parent->transform());  // keeps world pose
  const Vec3 local = child->transform()->localPosition();
  EXPECT_NEAR(local.x, -2.0f, 1e-5f);  // 2 m ahead in world is 2 m to the parent's left
  EXPECT_NEAR(local.z, 0.0f, 1e-5f);
  const Vec3 world = child->transform()->position();
  EXPECT_NEAR(world.z, 2.0f, 1e-5f);

  GameObject* other = scene.CreateGameObject("other");
  other->transform()->SetLocalPosition({0, 0, 1});
  other->transform()->SetParent(parent->transform(), false);  // keeps local pose
  EXPECT_NEAR(other->transform()->position().x, 6.0f, 1e-5f);
  // A parent cannot become its own child.
  Log::SetEcho(false);
  parent->transform()->SetParent(child->transform());
  Log::SetEcho(true);
  EXPECT_EQ(parent->transform()->parent(), nullptr);
}

}  // namespace
}  // namespace rs
