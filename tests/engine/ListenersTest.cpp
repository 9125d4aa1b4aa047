/*
 * Covers how long a callback stays on a Listeners list. Subscribe hands back a Subscription that
 * owns the registration, and resetting, overwriting or destroying it takes the callback off. The
 * harder cases change the list from inside Invoke, or let the subscription outlive the list. The
 * last test checks the same ownership for the log and the scene manager.
 */
#include "engine/Core/Listeners.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Scene/SceneManager.h"

using namespace engine;

namespace {

TEST(ListenersTest, SubscriptionRemovesItsCallbackWhenItGoesAndMovesWithoutDoubleRemoval) {
  Listeners<int> list;
  std::vector<std::string> calls;
  auto kept = list.Subscribe([&](int v) { calls.push_back("kept" + std::to_string(v)); });
  {
    // Goes out of scope before the second Invoke, so it hears the value 1 only.
    auto scoped = list.Subscribe([&](int v) { calls.push_back("scoped" + std::to_string(v)); });
    list.Invoke(1);
  }
  list.Invoke(2);
  Subscription moved = std::move(kept);
  EXPECT_FALSE(kept.Active());
  EXPECT_TRUE(moved.Active());
  kept.Reset();  // the moved-from one removes nothing
  list.Invoke(3);
  moved = Subscription();  // assigning over it removes the old callback
  list.Invoke(4);
  EXPECT_EQ(calls, (std::vector<std::string>{"kept1", "scoped1", "kept2", "kept3"}));
  EXPECT_TRUE(list.Empty());
}

TEST(ListenersTest, SubscriptionOutlivingItsListIsHarmless) {
  auto list = std::make_unique<Listeners<>>();
  auto subscription = list->Subscribe([] {});
  list.reset();
  EXPECT_FALSE(subscription.Active());
  subscription.Reset();
}

// A callback that ends another subscription (a panel destroyed by a click)
// must not have the other one called afterwards in the same round.
TEST(ListenersTest, CallbackEndedDuringInvokeIsNotCalledAfterwards) {
  Listeners<> list;
  std::vector<std::string> calls;
  // Declared ahead of first so that its callback can capture it, and optional because it is filled
  // in afterwards.
  std::optional<Subscription> second;
  auto first = list.Subscribe([&] {
    calls.push_back("first");
    second.reset();
  });
  second = list.Subscribe([&] { calls.push_back("second"); });
  list.Invoke();
  list.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST(ListenersTest, CallbackMayEndItselfAndAddOthersWhileCalled) {
  Listeners<> list;
  int selfCalls = 0, addedCalls = 0;
  std::optional<Subscription> self;
  std::vector<Subscription> added;
  self = list.Subscribe([&] {
    ++selfCalls;
    added.push_back(list.Subscribe([&] { ++addedCalls; }));
    // Comes last because it removes the callback that is running; nothing captured is touched
    // after it.
    self.reset();
  });
  list.Invoke();
  list.Invoke();
  EXPECT_EQ(selfCalls, 1);
  // The second round would add another callback only if self were still subscribed, so one call is
  // the whole count.
  EXPECT_EQ(addedCalls, 1);  // added during the first round, called from the second
}

TEST(ListenersTest, LogAndSceneLoadedListenersEndWithTheirSubscriptions) {
  HeadlessDriver driver;
  // The echo setting is shared by the whole program, so the test turns it back on at its end.
  Log::SetEchoToStderr(false);
  int lines = 0;
  std::vector<std::string> scenes;
  {
    auto logLines = Log::Subscribe([&](const LogLine&) { ++lines; });
    auto loaded = SceneManager::SubscribeSceneLoaded([&](const std::string& name) { scenes.push_back(name); });
    SceneManager::Register("ListenersOne", [] {});
    SceneManager::LoadSceneNow("ListenersOne");
    Log::Info("inside");
  }
  const int seen = lines;
  // This load and the line after it both produce log output, which must reach neither of the ended
  // subscriptions.
  SceneManager::LoadSceneNow("ListenersOne");
  Log::Info("outside");
  EXPECT_EQ(lines, seen);
  EXPECT_GE(seen, 2);  // the load's own line and "inside"
  EXPECT_EQ(scenes, (std::vector<std::string>{"ListenersOne"}));
  Log::SetEchoToStderr(true);
}

}  // namespace
