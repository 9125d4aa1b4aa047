#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Scene/World.h"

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
