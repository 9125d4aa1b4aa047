#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/App/PerEngine.h"
#include "engine/Core/Listeners.h"
#include "engine/Render/Sprite.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/Storage/Preferences.h"
#include "engine/Tasks/Scheduler.h"
#include "engine/Tasks/Task.h"
#include "tests/support/TempFolder.h"

using namespace engine;

namespace {

std::vector<std::string> hooks;

class Journaled : public FrameSystem {
 public:
  explicit Journaled(std::string label) : label_(std::move(label)) {}
  std::function<void()> onPreUpdate;

  void BeginFrame() override { hooks.push_back(label_ + ".Begin"); }
  void PreUpdate() override {
    hooks.push_back(label_ + ".Pre");
    if (onPreUpdate) onPreUpdate();
  }
  void EndFrame() override { hooks.push_back(label_ + ".End"); }

 private:
  std::string label_;
};

class Filler : public FrameSystem {};

class Calls : public Component {
 public:
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
};

// Adding systems from a hook grows the list being walked; enough of them to
// make the list move shows it under the sanitizers.
TEST(EngineSystemsTest, SystemAddedFromAHookJoinsAtTheFramesEnd) {
  hooks.clear();
  HeadlessDriver driver;
  auto& engine = driver.GetEngine();
  auto& first = engine.AddSystem<Journaled>("first");
  Journaled* late = nullptr;
  first.onPreUpdate = [&] {
    if (late) return;
    for (int i = 0; i < 64; ++i) engine.AddSystem<Filler>();
    late = &engine.AddSystem<Journaled>("late");
    EXPECT_NE(engine.GetSystem<Filler>(), nullptr) << "found at once";
  };
  driver.Step();
  EXPECT_EQ(hooks, (std::vector<std::string>{"first.Begin", "first.Pre", "first.End"}));
  hooks.clear();
  driver.Step();
  EXPECT_EQ(hooks, (std::vector<std::string>{"first.Begin", "late.Begin", "first.Pre", "late.Pre", "first.End",
                                             "late.End"}));
  EXPECT_NE(late, nullptr);
}

// The case a button click or a first request makes: a component adds a system.
TEST(EngineSystemsTest, SystemAddedFromAComponentRunsFromTheNextFrame) {
  hooks.clear();
  HeadlessDriver driver;
  auto& engine = driver.GetEngine();
  auto& calls = World::Get().CreateEntity("clicker").AddComponent<Calls>();
  calls.onUpdate = [&] { engine.AddSystem<Journaled>("added"); };
  driver.Step();
  EXPECT_TRUE(hooks.empty());
  ASSERT_NE(engine.GetSystem<Journaled>(), nullptr);
  driver.Step();
  EXPECT_EQ(hooks, (std::vector<std::string>{"added.Begin", "added.Pre", "added.End"}));
}

}  // namespace

namespace {

class FocusJournal : public Component {
 public:
  std::vector<std::string> events;

 protected:
  void OnApplicationFocus(bool focused) override {
    events.push_back(std::string(focused ? "gained" : "lost") +
                     (Engine::Get().FocusHeldInApp() ? " in app" : ""));
  }
};

// Two in-app activities over each other: the app loses its focus once, when
// the first comes up, and regains it once, when the last goes; the window's
// own focus events stay the window's.
TEST(FocusHoldTest, TheFirstHoldTakesTheFocusAndTheLastGivesItBack) {
  HeadlessDriver driver;
  auto& journal = World::Get().CreateEntity("journal").AddComponent<FocusJournal>();
  auto& engine = driver.GetEngine();
  auto first = engine.HoldFocus();
  auto second = engine.HoldFocus();
  EXPECT_EQ(journal.events, (std::vector<std::string>{"lost in app"}));
  first.Release();
  first.Release();  // once only
  EXPECT_TRUE(engine.FocusHeldInApp());
  FocusHold moved = std::move(second);
  EXPECT_FALSE(second.Held());
  moved = FocusHold{};  // a hold that goes gives the focus back
  EXPECT_FALSE(engine.FocusHeldInApp());
  engine.SetFocus(false);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"lost in app", "gained in app", "lost"}));
}

// A hold that outlives its engine (a wall torn down with the program) gives
// nothing back, to that engine or to the next.
TEST(FocusHoldTest, AHoldThatOutlivesItsEngineLeavesTheNextOneAlone) {
  FocusHold stale;
  {
    HeadlessDriver driver;
    stale = driver.GetEngine().HoldFocus();
  }
  HeadlessDriver next;
  auto& journal = World::Get().CreateEntity("journal").AddComponent<FocusJournal>();
  auto current = next.GetEngine().HoldFocus();
  stale.Release();
  EXPECT_TRUE(next.GetEngine().FocusHeldInApp());
  current.Release();
  EXPECT_EQ(journal.events, (std::vector<std::string>{"lost in app", "gained in app"}));
}

class StartsWorkOnFocus : public Component {
 public:
  bool done = false;

 protected:
  void OnApplicationFocus(bool focused) override {
    if (!focused) return;
    RunAsync([this]() -> Task<> {
      co_await Delay(0.1, Clock::Game);
      done = true;
    }).Forget();
  }
};

class GivesFocusBackFromARoutine : public Component {
 protected:
  void Start() override {
    StartRoutine([this]() -> Task<> {
      co_await NextFrame();
      Engine::Get().SetFocus(true);
      World::Get().Destroy(GetEntity());  // its routines stop with it
    });
  }
};

// A focus event is the application's: what a listener starts on it runs on
// after the routine that sent the event has gone.
TEST(FocusHoldTest, WorkStartedOnAFocusEventOutlivesTheRoutineThatSentIt) {
  HeadlessDriver driver;
  auto& listener = World::Get().CreateEntity("listener").AddComponent<StartsWorkOnFocus>();
  World::Get().CreateEntity("sender").AddComponent<GivesFocusBackFromARoutine>();
  driver.RunFor(0.5);
  EXPECT_TRUE(listener.done);
}

}  // namespace

// Whatever one engine left behind (entities, a delayed call, the clock, a
// scene and its pending load, a held key) is gone in the next one.
TEST(EngineStateTest, ANewEngineStartsFromAFreshState) {
  bool lateCallRan = false;
  {
    HeadlessDriver first;
    World::Get().CreateEntity("left behind");
    DelayedCall(100.0, [&] { lateCallRan = true; });
    SceneManager::Register("FirstOnly", [] {});
    SceneManager::LoadScene("FirstOnly");
    Time::SetTimeScale(0.5f);
    Input::KeyDown(Key::Space);
    first.Step(3);
  }
  EXPECT_EQ(World::Get().EntityCount(), 0u);
  HeadlessDriver second;
  EXPECT_EQ(World::Get().EntityCount(), 0u);
  EXPECT_EQ(Scheduler::Get().PendingCount(), 0u);
  EXPECT_FALSE(SceneManager::IsRegistered("FirstOnly"));
  EXPECT_EQ(Time::FrameCount(), 0u);
  EXPECT_EQ(Time::TimeScale(), 1.f);
  EXPECT_FALSE(Input::GetKey(Key::Space));
  second.RunFor(200.0);
  EXPECT_FALSE(lateCallRan);
  EXPECT_EQ(SceneManager::ActiveScene(), "");
}

// The stores too: a template or a sprite of one engine is not the next one's.
// A preference it set is on disk once it ends, saved or not, and the next
// engine reads the same file again; what could not be written goes with its
// engine, and so does the failure.
TEST(EngineStateTest, ANewEngineFindsNoTemplatesSpritesOrUnwrittenPreferencesOfTheLastOne) {
  testsupport::TempFolder folder;
  const auto file = folder.Path() / "device.sqlite3";
  Preferences::Open(file);  // before the engine, as a program's start-up does
  {
    Engine first;
    EXPECT_EQ(Preferences::File(), file);
    Templates::Add({{"name", "FirstOnly"}});
    Sprites::Add("first-only", Image(2, 2, Color8{255, 0, 0, 255}));
    EXPECT_TRUE(Templates::Has("FirstOnly") && Sprites::Has("first-only"));
    Preferences::SetInt("stage", 7);
  }
  {
    Engine second;
    EXPECT_FALSE(Templates::Has("FirstOnly"));
    EXPECT_FALSE(Sprites::Has("first-only"));
    EXPECT_EQ(Preferences::File(), file);
    EXPECT_EQ(Preferences::GetInt("stage"), 7);
    detail::InjectPreferencesCommitFailure("database or disk is full");
    Preferences::SetInt("unwritten", 1);
  }
  {
    Engine third;
    EXPECT_FALSE(Preferences::HasKey("unwritten"));
    Preferences::SetInt("written", 2);
    Preferences::Save();
  }
  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("written"), 2);
  EXPECT_EQ(Preferences::GetInt("stage"), 7);
  Preferences::Close();
}

namespace {
struct Showing {
  static inline PerEngine<bool> flag{false};
  static inline PerEngine<Entity*> instance;
  static inline PerEngine<Listeners<int>> changed;
};
}  // namespace

TEST(EngineStateTest, PerEngineStaticsAreBackAtTheirStartWhenAnEngineEndsOrStarts) {
  {
    HeadlessDriver first;
    Showing::flag = true;
    Showing::instance = &World::Get().CreateEntity("singleton");
    int heard = 0;
    Showing::changed->Add([&](int v) { heard += v; });
    Showing::changed->Invoke(2);
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(Showing::flag);
  }
  // The ended engine's objects are gone, and so are the references to them.
  EXPECT_FALSE(Showing::flag);
  EXPECT_EQ(*Showing::instance, nullptr);
  EXPECT_TRUE(Showing::changed->Empty());

  Showing::flag = true;  // set between engines: not the next engine's
  HeadlessDriver second;
  EXPECT_FALSE(Showing::flag);
}
