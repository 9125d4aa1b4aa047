// Frame costs of the runtime core, reported against the 16.67 ms frame of 60 fps.
#include <benchmark/benchmark.h>

#include "bench/support/FrameShare.h"

#include "engine/App/HeadlessDriver.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Scheduler.h"

using namespace engine;

namespace {

class Turner : public Component {
 protected:
  void Update() override { GetTransform().Rotate(1.f); }
};

// One frame with 1,000 entities, each with one updating component.
void FrameWithThousandComponents(benchmark::State& state) {
  HeadlessDriver driver;
  for (int i = 0; i < 1000; ++i) World::Get().CreateEntity("e").AddComponent<Turner>();
  driver.Step();
  for (auto _ : state) driver.Step();
  bench::ReportFrameShare(state);
}
BENCHMARK(FrameWithThousandComponents)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 pending delays, none of them due.
void FrameWithTenThousandDelays(benchmark::State& state) {
  HeadlessDriver driver;
  std::vector<Task<>> tasks;
  tasks.reserve(10000);
  for (int i = 0; i < 10000; ++i) tasks.push_back(RunAsync([]() -> Task<> { co_await Delay(1e6); }));
  driver.Step();
  for (auto _ : state) driver.Step();
  bench::ReportFrameShare(state);
}
BENCHMARK(FrameWithTenThousandDelays)->Unit(benchmark::kMicrosecond);

// The bare loop, as a baseline measured in the same run.
void EmptyFrame(benchmark::State& state) {
  HeadlessDriver driver;
  for (auto _ : state) driver.Step();
  bench::ReportFrameShare(state);
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
