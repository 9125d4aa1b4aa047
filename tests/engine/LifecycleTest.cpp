/*
 * Steps a headless engine frame by frame and compares what components and entities went through
 * with the exact order expected. Recorder components write each callback into one shared journal,
 * which the fixture empties before a test and which tests clear again once the setup entries no
 * longer matter. The remaining tests look at state instead: transforms under a parent, searches
 * with and without inactive entities, scene loads and templates. Work that the engine defers shows
 * up only after driver.Step(), so where a check stands relative to that call is part of what it
 * tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"

using namespace engine;

namespace {

// Lives at namespace scope so that it outlasts the fixture: components torn down with the driver
// can still write to it. Those late entries are what SetUp clears away for the next test.
std::vector<std::string> journal;

class Recorder : public Component {
 public:
  explicit Recorder(std::string label = "r") : label_(std::move(label)) {}
  std::function<void(Recorder&)> onUpdate;

 protected:
  void Awake() override { journal.push_back(label_ + ".Awake"); }
  void OnEnable() override { journal.push_back(label_ + ".OnEnable"); }
  void Start() override { journal.push_back(label_ + ".Start"); }
  void Update() override {
    journal.push_back(label_ + ".Update");
    // Runs after the entry is written, so whatever the callback sets off appears in the journal
    // behind this component's own Update.
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { journal.push_back(label_ + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(label_ + ".OnDestroy"); }

 private:
  std::string label_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  // Declared before world, because members are initialised in order and World::Get() is to be
  // asked only once the driver's engine exists.
  HeadlessDriver driver;
  World& world = World::Get();
};

TEST_F(LifecycleTest, AwakeEnableStartUpdateInOrder) {
  auto& e = world.CreateEntity("a");
  e.AddComponent<Recorder>("a");
  // Awake and OnEnable have already run inside AddComponent, as the entity is active. Start waits
  // for the first frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  driver.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, ComponentMadeDuringUpdateStartsNextFrame) {
  auto& parent = world.CreateEntity("p").AddComponent<Recorder>("p");
  bool spawned = false;
  // The callback runs in both frames, so the flag keeps the second one from creating another
  // child.
  parent.onUpdate = [&](Recorder&) {
    if (spawned) return;
    spawned = true;
    world.CreateEntity("c").AddComponent<Recorder>("c");
  };
  driver.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "c.Awake",
                                               "c.OnEnable"}));
  journal.clear();
  driver.Step();
  // Pending Starts run before any Update of the frame: the child's Start comes ahead of the
  // parent's Update although the parent is older.
  EXPECT_EQ(journal, (std::vector<std::string>{"c.Start", "p.Update", "c.Update"}));
}

TEST_F(LifecycleTest, InactiveEntityDefersAwakeUntilActivated) {
  auto& e = world.CreateEntity("a");
  e.SetActive(false);
  e.AddComponent<Recorder>("a");
  driver.Step();
  // A whole frame passes without a single callback, so adding a component to an inactive entity
  // must not wake it.
  EXPECT_TRUE(journal.empty());
  e.SetActive(true);
  driver.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, DestroyDuringIterationIsDeferredAndSafe) {
  std::vector<Recorder*> rs;
  for (int i = 0; i < 5; ++i) rs.push_back(&world.CreateEntity("e" + std::to_string(i)).AddComponent<Recorder>(std::to_string(i)));
  driver.Step();
  journal.clear();
  // Taken while the entity is alive. After the step rs[3] points at a destroyed component, and
  // only the reference may still be asked.
  auto ref = rs[3]->GetEntity().MakeRef();
  // The first one destroys every other entity while the update loop runs.
  rs[0]->onUpdate = [&](Recorder&) {
    for (int i = 1; i < 5; ++i) world.Destroy(rs[i]->GetEntity());
  };
  driver.Step();
  EXPECT_FALSE(ref);
  // Entities 1 to 4 get no Update in the frame that destroys them, even though the loop had yet to
  // reach them. Their OnDisable and OnDestroy come in pairs, in the order the destruction was
  // requested.
  EXPECT_EQ(journal, (std::vector<std::string>{"0.Update", "1.OnDisable", "1.OnDestroy", "2.OnDisable", "2.OnDestroy",
                                               "3.OnDisable", "3.OnDestroy", "4.OnDisable", "4.OnDestroy"}));
  EXPECT_EQ(world.EntityCount(), 1u);
}

TEST_F(LifecycleTest, DestroyedHandleIsAbsentAtOnceAndChildrenGoFirst) {
  auto& parent = world.CreateEntity("parent");
  parent.AddComponent<Recorder>("parent");
  auto& child = world.CreateEntity("child", &parent);
  child.AddComponent<Recorder>("child");
  auto childRef = child.MakeRef();
  journal.clear();
  world.Destroy(parent);
  // No frame has run since Destroy, yet the child already counts as gone, both through its
  // reference and by name. Destroying a parent therefore marks the whole subtree at once.
  EXPECT_FALSE(childRef);
  EXPECT_EQ(world.Find("child"), nullptr);
  driver.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy", "parent.OnDisable",
                                               "parent.OnDestroy"}));
}

TEST_F(LifecycleTest, WorldPositionFollowsRotatedParent) {
  auto& wheel = world.CreateEntity("wheel");
  wheel.GetTransform().SetPosition({0, 5});
  auto& knife = world.CreateEntity("knife");
  knife.GetTransform().SetPosition({0, 3});
  // Attaching keeps the world position, so the local one becomes (0, 3) - (0, 5) = (0, -2).
  // Turning the wheel by 90 degrees carries that offset to (2, 0), which puts the knife at (2, 5).
  knife.SetParent(&wheel);
  EXPECT_NEAR(knife.GetTransform().LocalPosition().y, -2.f, 1e-5);
  wheel.GetTransform().SetLocalRotation(90.f);
  auto p = knife.GetTransform().Position();
  EXPECT_NEAR(p.x, 2.f, 1e-5);
  EXPECT_NEAR(p.y, 5.f, 1e-5);
  EXPECT_NEAR(knife.GetTransform().Rotation(), 90.f, 1e-5);
  knife.SetParent(nullptr);
  EXPECT_NEAR(knife.GetTransform().Position().x, 2.f, 1e-5);
  EXPECT_NEAR(knife.GetTransform().Rotation(), 90.f, 1e-5);
}

TEST_F(LifecycleTest, ChildSearchesSeeInactiveEntitiesOnlyWhenAsked) {
  auto& root = world.CreateEntity("root");
  root.AddComponent<Recorder>("root");
  auto& hidden = world.CreateEntity("hidden", &root);
  auto& deep = world.CreateEntity("deep", &hidden);
  auto& inner = deep.AddComponent<Recorder>("deep");
  // Switching off the middle entity hides deep as well, though deep itself was not switched off.
  // The search from root then finds only root's own Recorder.
  hidden.SetActive(false);
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(FindMode::IncludeInactive).size(), 2u);
  EXPECT_EQ(hidden.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(hidden.GetComponentInChildren<Recorder>(FindMode::IncludeInactive), &inner);
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyPersistentEntities) {
  SceneManager::Register("one", [] { World::Get().CreateEntity("sceneThing").AddComponent<Recorder>("s"); });
  SceneManager::Register("two", [] { World::Get().CreateEntity("other"); });
  int firstLoadHooks = 0;
  // Counts how often the hook fires over the two loads below; it must run for the first one only.
  SceneManager::AddAfterFirstSceneLoadHook([&] { ++firstLoadHooks; });
  auto& keeper = world.CreateEntity("keeper");
  world.DontDestroyOnLoad(keeper);
  SceneManager::LoadSceneNow("one");
  EXPECT_NE(world.Find("sceneThing"), nullptr);
  SceneManager::LoadScene("two");
  EXPECT_NE(world.Find("sceneThing"), nullptr);  // deferred to the end of the frame
  driver.Step();
  EXPECT_EQ(world.Find("sceneThing"), nullptr);
  EXPECT_NE(world.Find("other"), nullptr);
  EXPECT_NE(world.Find("keeper"), nullptr);
  EXPECT_EQ(firstLoadHooks, 1);
  EXPECT_EQ(SceneManager::ActiveScene(), "two");
}

// Reports through seenInAwake how far the build had got: -1 means Awake has not run, -2 that it
// ran without the child, and otherwise it holds the speed at that moment.
class Fielded : public Component {
 public:
  int speed = 0;
  int seenInAwake = -1;
  void LoadFields(const nlohmann::json& fields) override { speed = fields.value("speed", 0); }

 protected:
  // Awake sees its own fields and its children, as a template is built whole first.
  void Awake() override { seenInAwake = GetEntity().FindChild("tip") ? speed : -2; }
};

TEST_F(LifecycleTest, TemplateBuildsWholeTreeBeforeAwake) {
  // The template names its component type as text, so the type has to be registered before the
  // template is built.
  ComponentRegistry::Register<Fielded>("Fielded");
  Templates::Add(nlohmann::json::parse(R"({"name":"Knife","tag":"Knife","position":[1,2],
    "components":[{"type":"Fielded","speed":7}], "children":[{"name":"tip","position":[0,1]}]})"));
  // The child takes everything from Knife and replaces just the name, which is why it is found as
  // k2 but still carries the tag Knife.
  Templates::Add(nlohmann::json::parse(R"({"name":"Holder","children":[{"template":"Knife","name":"k2"}]})"));
  auto& holder = Templates::Instantiate("Holder");
  auto* knife = holder.FindChild("k2");
  ASSERT_NE(knife, nullptr);
  EXPECT_EQ(knife->Tag(), "Knife");
  auto* f = knife->GetComponent<Fielded>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->seenInAwake, 7);
  // The knife sits at y = 2 and its tip 1 above it, so the tip's world height is 3.
  EXPECT_NEAR(knife->FindChild("tip")->GetTransform().Position().y, 3.f, 1e-5);
  EXPECT_THROW(Templates::Instantiate("Nope"), std::runtime_error);
}

TEST_F(LifecycleTest, FindByNameTagAndType) {
  auto& a = world.CreateEntity("a");
  a.SetTag("Player");
  a.AddComponent<Recorder>("a");
  auto& b = world.CreateEntity("b");
  b.AddComponent<Recorder>("b");
  b.SetActive(false);
  EXPECT_EQ(world.FindWithTag("Player"), &a);
  // Only a is found: b has the same component but is inactive.
  EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>(FindMode::IncludeInactive).size(), 2u);
  EXPECT_EQ(world.Find("b"), nullptr);
  EXPECT_EQ(world.Find("b", FindMode::IncludeInactive), &b);
}

}  // namespace
