#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Workers.h"

using namespace engine;

namespace {

// Writes down the frame's steps around the resumption of a worker's result.
struct Trace {
  std::vector<std::string> steps;
};

class StepRecorder : public Component {
 public:
  Trace* trace = nullptr;

 protected:
  void Update() override { trace->steps.push_back("update"); }
  void LateUpdate() override { trace->steps.push_back("late"); }
};

// Holds a routine that awaits a worker; it goes with its component.
class Awaiter : public Component {
 public:
  bool* resumed = nullptr;
  void Await(WorkHandle<int> work) {
    StartRoutine([this, work]() -> Task<> {
      (void)co_await work.AsTask();
      *resumed = true;
    });
  }
};

// Frames run until the work is done, never a sleep: headless frames are short,
// so the bound (a day of game time) is there only to end a hang.
bool RunUntilDone(HeadlessDriver& driver, const std::function<bool()>& done) {
  return driver.RunUntil(done, 24 * 3600.0);
}

TEST(WorkersTest, AResultComesBackOnTheMainThreadAtTheSchedulersStepOnly) {
  HeadlessDriver driver;
  Trace trace;
  World::Get().CreateEntity("Recorder").AddComponent<StepRecorder>().trace = &trace;
  driver.Step();

  std::latch release(1);
  std::atomic<bool> ranOnWorker = false;
  const auto mainThread = std::this_thread::get_id();
  auto work = StartOnWorker([&release, &ranOnWorker, mainThread] {
    release.wait();
    ranOnWorker = std::this_thread::get_id() != mainThread;
    return 42;
  });
  std::thread::id resumedOn;
  auto task = RunAsync([&]() -> Task<int> {
    int value = co_await work.AsTask();
    resumedOn = std::this_thread::get_id();
    trace.steps.push_back("resumed");
    co_return value;
  });
  driver.Step(3);
  EXPECT_FALSE(task.IsDone());  // held by the latch

  release.count_down();
  ASSERT_TRUE(work.WaitFor(std::chrono::seconds(10)));
  EXPECT_FALSE(task.IsDone());  // done on the worker, not yet taken in
  trace.steps.clear();
  driver.Step();
  ASSERT_TRUE(task.IsDone());
  EXPECT_EQ(task.Result(), 42);
  EXPECT_TRUE(ranOnWorker);
  EXPECT_EQ(resumedOn, mainThread);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"update", "resumed", "late"}));
}

TEST(WorkersTest, WhatAWorkerThrowsReachesTheTaskAndRunOnWorkerIsOneAwait) {
  HeadlessDriver driver;
  auto failing = RunOnWorker([]() -> int { throw std::runtime_error("unreadable"); });
  auto fine = RunOnWorker([] { return std::string("decoded"); });
  ASSERT_TRUE(RunUntilDone(driver, [&] { return failing.IsDone() && fine.IsDone(); }));
  EXPECT_THROW(failing.Result(), std::runtime_error);
  EXPECT_EQ(fine.Result(), "decoded");
}

TEST(WorkersTest, ATaskWhoseOwnerHasGoneIsNotResumed) {
  HeadlessDriver driver;
  std::latch release(1);
  auto work = StartOnWorker([&release] {
    release.wait();
    return 1;
  });
  bool resumed = false;
  auto& entity = World::Get().CreateEntity("Owner");
  auto& owner = entity.AddComponent<Awaiter>();
  owner.resumed = &resumed;
  owner.Await(work);
  World::Get().Destroy(entity);
  driver.Step();
  release.count_down();
  ASSERT_TRUE(work.WaitFor(std::chrono::seconds(10)));
  driver.Step(3);
  EXPECT_FALSE(resumed);
}

// Releases the held workers from the engine's own shutdown, before the pool's.
class ReleaseAtShutdown : public FrameSystem {
 public:
  explicit ReleaseAtShutdown(std::latch& release) : release_(release) {}
  void Shutdown() override { release_.count_down(); }

 private:
  std::latch& release_;
};

// The engine ends while its workers are busy and more work is queued: the
// busy ones are joined, the waiting task is cancelled, and work that never
// began still completes for whoever waits for it.
TEST(WorkersTest, AtEngineEndWorkUnderWayIsJoinedAndQueuedWorkIsNeverLost) {
  std::latch release(1);
  std::latch started(WorkerPool::DefaultThreads);
  auto finished = std::make_shared<std::atomic<int>>(0);
  std::vector<WorkHandle<int>> busy;
  WorkHandle<int> queued;
  bool resumed = false;
  {
    HeadlessDriver driver;
    driver.GetEngine().AddSystem<ReleaseAtShutdown>(release);
    for (std::size_t i = 0; i < WorkerPool::DefaultThreads; ++i) {
      busy.push_back(StartOnWorker([&release, &started, finished] {
        started.count_down();
        release.wait();
        return ++*finished;
      }));
    }
    started.wait();  // every worker is busy
    queued = StartOnWorker([] { return 7; });
    RunAsync([&]() -> Task<> {
      (void)co_await queued.AsTask();
      resumed = true;
    }).Forget();
    driver.Step();
  }
  EXPECT_EQ(finished->load(), static_cast<int>(WorkerPool::DefaultThreads));
  for (auto& work : busy) EXPECT_TRUE(work.IsDone());
  EXPECT_FALSE(resumed);
  EXPECT_EQ(queued.Wait(), 7);
}

}  // namespace
