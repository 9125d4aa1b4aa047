/*
 * Runs coroutine tasks on a headless engine loop and checks when they resume, what they return and
 * how they end. A task runs at once up to its first wait; after that the tests step the driver to
 * move it on. Delays are therefore measured in simulated frames, not in time spent by the test.
 * Failures and cancellations are observed through the task itself or through the shared log, whose
 * error count shows whether anything was reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Scheduler.h"

using namespace engine;

namespace {

class TaskTest : public ::testing::Test {
 protected:
  // The log is shared between tests, and several of them compare exact error counts, so each
  // starts with an empty one.
  void SetUp() override { Log::Clear(); }
  HeadlessDriver driver;  // 60 frames a second
};

// The trace pointer is copied into the coroutine but the vector is not, so the vector must outlive
// the task. Null turns tracing off.
Task<int> AddLater(int a, int b, double seconds, Clock clock, std::vector<std::string>* trace) {
  co_await Delay(seconds, clock);
  if (trace) trace->push_back("add " + std::to_string(a + b));
  co_return a + b;
}

TEST_F(TaskTest, AwaitedTasksResumeInOrderWithResults) {
  std::vector<std::string> trace;
  auto body = [&]() -> Task<int> {
    trace.push_back("begin");
    int x = co_await AddLater(1, 2, 0.5, Clock::Game, &trace);
    int y = co_await AddLater(x, 10, 0.25, Clock::Game, &trace);
    trace.push_back("end");
    co_return y;
  };
  auto task = RunAsync(body);
  EXPECT_EQ(trace, std::vector<std::string>{"begin"});  // runs eagerly until its first wait
  // Half a second is 30 frames, enough for the first wait only. The second call then gets x = 3
  // and needs 15 more frames, giving 3 + 10 = 13.
  driver.RunFor(0.5);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "add 3"}));
  EXPECT_FALSE(task.IsDone());
  driver.RunFor(0.25);
  ASSERT_TRUE(task.IsDone());
  EXPECT_EQ(task.Result(), 13);
  EXPECT_EQ(trace.back(), "end");
}

struct ClockCase {
  Clock clock;
  float timeScale;
  bool finishesWithinOneSecond;
};

class ClockTest : public TaskTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockTest, ScaledWaitsHaltAtTimeScaleZeroAndRealOnesRun) {
  auto c = GetParam();
  Time::SetTimeScale(c.timeScale);
  // One real second at scale 0.25 advances game time by 0.25 s, short of the 0.5 s delay, so the
  // Game case stays unfinished. The Real clock reaches 0.5 s at any of the scales tried.
  auto task = AddLater(1, 1, 0.5, c.clock, nullptr);
  driver.RunFor(1.0);
  EXPECT_EQ(task.IsDone(), c.finishesWithinOneSecond);
}

INSTANTIATE_TEST_SUITE_P(Clocks, ClockTest,
                         ::testing::Values(ClockCase{Clock::Game, 1.f, true}, ClockCase{Clock::Game, 0.f, false},
                                           ClockCase{Clock::Real, 0.f, true}, ClockCase{Clock::Game, 0.25f, false},
                                           ClockCase{Clock::Real, 0.25f, true}),
                         [](const auto& info) {
                           // Test names may not contain a decimal point, so the scale is written
                           // as a percentage: 0.25 on the game clock gives GameAtScale25.
                           return std::string(info.param.clock == Clock::Game ? "Game" : "Real") + "AtScale" +
                                  std::to_string(static_cast<int>(info.param.timeScale * 100));
                         });

TEST_F(TaskTest, DelayCountsFramesAtSixtyPerSecond) {
  int frames = 0;
  auto task = RunAsync([&]() -> Task<> { co_await Delay(0.5); });
  // The cap turns a wait that never ends into a failed comparison instead of a hang.
  while (!task.IsDone() && frames < 100) {
    driver.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 30);
}

TEST_F(TaskTest, WaitUntilAndNextFrame) {
  bool flag = false;
  int stage = 0;
  auto task = RunAsync([&]() -> Task<> {
    co_await NextFrame();
    stage = 1;
    co_await WaitUntil([&] { return flag; });
    stage = 2;
  });
  EXPECT_EQ(stage, 0);
  driver.Step();
  EXPECT_EQ(stage, 1);
  driver.Step(5);
  EXPECT_EQ(stage, 1);
  // Setting the flag wakes nothing by itself; the condition is looked at again during the next
  // step.
  flag = true;
  driver.Step();
  EXPECT_EQ(stage, 2);
}

class Owner : public Component {
 public:
  int ticks = 0;
  bool reachedEnd = false;
  void Begin() {
    // The routine writes to members through this, so it must not resume once the component is
    // gone.
    StartRoutine([this]() -> Task<> {
      for (int i = 0; i < 10; ++i) {
        co_await Delay(0.1);
        ++ticks;
      }
      reachedEnd = true;
    });
  }
};

TEST_F(TaskTest, RoutinesStopWhenTheirOwnerIsDestroyed) {
  auto& entity = World::Get().CreateEntity("owner");
  auto& owner = entity.AddComponent<Owner>();
  owner.Begin();
  // Waits end at about 0.1, 0.2 and 0.3 s, so three ticks fit and the fourth wait is still pending
  // when the entity is destroyed.
  driver.RunFor(0.35);
  // Copied out now, because the component must not be read after Destroy.
  int seen = owner.ticks;
  EXPECT_EQ(seen, 3);
  World::Get().Destroy(entity);
  driver.RunFor(2.0);  // the frame is gone; a resumed routine would touch freed memory (ASan)
  EXPECT_EQ(Scheduler::Get().PendingCount(), 0u);
  EXPECT_EQ(Log::CountAt(LogLevel::Error), 0u);
}

TEST_F(TaskTest, NestedTasksShareTheRoutineCancellation) {
  CancellationSource source;
  bool innerFinished = false;
  bool outerCaught = false;
  // The captures live in this lambda object, not in the coroutine it starts, so it has to outlive
  // the task.
  auto inner = [&]() -> Task<> {
    co_await Delay(1.0);
    innerFinished = true;
  };
  // Only the outer task is given the token; the inner delay must pick up the cancellation through
  // it.
  auto outer = RunWithCancellation(source.Token(), [&]() -> Task<> {
    try {
      co_await inner();
    } catch (const TaskCancelled&) {
      outerCaught = true;
    }
  });
  driver.RunFor(0.2);
  source.Cancel();
  driver.Step();
  EXPECT_TRUE(outer.IsDone());
  EXPECT_TRUE(outerCaught);
  EXPECT_FALSE(innerFinished);
}

// Cancellation is not an error: an ordinary error handler on the way lets it
// pass, the task ends cancelled, and a forgotten cancelled routine is not reported.
TEST_F(TaskTest, CancellationPassesOrdinaryErrorHandlers) {
  CancellationSource source;
  int swallowed = 0;
  int resumedAfter = 0;
  auto body = [&]() -> Task<> {
    try {
      co_await Delay(1.0);
    } catch (const std::exception&) {
      ++swallowed;
    }
    // Had the handler above caught the cancellation, control would fall through to here and the
    // task would end as a success.
    ++resumedAfter;
  };
  auto awaited = RunWithCancellation(source.Token(), body);
  // The same body runs a second time with nobody holding the task, to show that its cancellation
  // leaves no error in the log.
  RunWithCancellation(source.Token(), body).Forget();
  driver.RunFor(0.2);
  source.Cancel();
  driver.Step();
  ASSERT_TRUE(awaited.IsDone());
  EXPECT_EQ(swallowed, 0);
  EXPECT_EQ(resumedAfter, 0);
  EXPECT_THROW(awaited.Result(), TaskCancelled);
  EXPECT_EQ(Log::CountAt(LogLevel::Error), 0u);
}

Task<> Fails() {
  // Waiting first makes the exception arise in a later frame, after the caller has forgotten,
  // awaited or stored the task.
  co_await NextFrame();
  throw std::runtime_error("boom in a forgotten task");
}

TEST_F(TaskTest, UnobservedExceptionIsLoggedAtErrorLevel) {
  Fails().Forget();
  driver.Step(2);
  EXPECT_EQ(Log::CountAt(LogLevel::Error), 1u);
  EXPECT_TRUE(Log::Contains("boom in a forgotten task"));
}

TEST_F(TaskTest, AwaitedExceptionReachesTheAwaiterAndIsNotLogged) {
  std::string caught;
  auto task = RunAsync([&]() -> Task<> {
    try {
      co_await Fails();
    } catch (const std::exception& e) {
      caught = e.what();
    }
  });
  driver.Step(2);
  EXPECT_EQ(caught, "boom in a forgotten task");
  EXPECT_EQ(Log::CountAt(LogLevel::Error), 0u);
}

TEST_F(TaskTest, FaultedTaskDroppedUnreadIsLogged) {
  {
    auto task = Fails();
    driver.Step(2);
    // Asking whether the task faulted does not count as reading its exception, so the error is
    // still logged when the task goes out of scope.
    EXPECT_TRUE(task.IsFaulted());
  }
  EXPECT_EQ(Log::CountAt(LogLevel::Error), 1u);
}

TEST_F(TaskTest, CompletionSourceResumesOnTheMainThreadLoop) {
  CompletionSource<std::string> source;
  std::string got;
  auto task = RunAsync([&]() -> Task<> { got = co_await source.AsTask(); });
  driver.Step(3);
  EXPECT_TRUE(got.empty());
  source.SetResult("reply");
  // The first result wins; a second one is dropped without an error.
  source.SetResult("ignored");
  driver.Step();
  EXPECT_EQ(got, "reply");
}

class Invoker : public Component {
 public:
  int calls = 0;
  void Schedule() { Invoke([this] { ++calls; }, 0.5); }
};

TEST_F(TaskTest, InvokeRunsInGameTimeAndDiesWithItsComponent) {
  auto& a = World::Get().CreateEntity("a").AddComponent<Invoker>();
  auto& bEntity = World::Get().CreateEntity("b");
  auto& b = bEntity.AddComponent<Invoker>();
  a.Schedule();
  b.Schedule();
  // Destroyed while its call is still pending: the callback holds a pointer to the component, so
  // it must be dropped with it.
  World::Get().Destroy(bEntity);
  driver.RunFor(0.4);
  EXPECT_EQ(a.calls, 0);
  // 0.4 s and 0.2 s add up to 0.6 s, past the 0.5 s delay.
  driver.RunFor(0.2);
  EXPECT_EQ(a.calls, 1);
  a.Schedule();
  a.CancelInvoke();
  // Twice the delay, so a call that survived CancelInvoke would have raised the count to 2.
  driver.RunFor(1.0);
  EXPECT_EQ(a.calls, 1);
}

}  // namespace
