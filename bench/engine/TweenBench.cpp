// Frame cost of running tweens, against the 16.67 ms frame and a bare frame with the same entities.
#include <benchmark/benchmark.h>

#include "bench/support/FrameShare.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Scene/World.h"
#include "engine/Tweens/Tweens.h"

using namespace engine;

namespace {

constexpr int EntityCount = 1000;

std::vector<Entity*> MakeEntities() {
  std::vector<Entity*> entities;
  for (int i = 0; i < EntityCount; ++i) entities.push_back(&World::Get().CreateEntity("e"));
  return entities;
}

// Endless yoyo moves, so every frame is mid-tween; a third ease by curve.
void StartTweens(const std::vector<Entity*>& entities) {
  const Curve curve = Curve::FromJson(nlohmann::json::parse("[[0, 0, 0, 2], [0.5, 0.8, 1, 1], [1, 1, 0, 0]]"));
  for (std::size_t i = 0; i < entities.size(); ++i) {
    TweenDef def{.duration = 0.5f + 0.001f * static_cast<float>(i), .ease = Ease::InOutQuad, .loops = -1,
                 .loopType = LoopType::Yoyo};
    if (i % 3 == 0) def.curve = curve;
    Tweens::MoveLocal(entities[i]->GetTransform(), Vec2{static_cast<float>(i), 5.f}, def);
  }
}

// One whole frame with 1,000 running tweens on 1,000 entities.
void FrameWithThousandTweens(benchmark::State& state) {
  HeadlessDriver driver;
  driver.GetEngine().AddSystem<TweenSystem>();
  StartTweens(MakeEntities());
  driver.Step();
  for (auto _ : state) driver.Step();
  bench::ReportFrameShare(state);
}
BENCHMARK(FrameWithThousandTweens)->Unit(benchmark::kMicrosecond);

// The tween pass alone, without the rest of the frame.
void TweenPassWithThousandTweens(benchmark::State& state) {
  HeadlessDriver driver;
  auto& system = driver.GetEngine().AddSystem<TweenSystem>();
  StartTweens(MakeEntities());
  for (auto _ : state) system.Tick(1.f / 60.f, 1.f / 60.f);
  bench::ReportFrameShare(state);
}
BENCHMARK(TweenPassWithThousandTweens)->Unit(benchmark::kMicrosecond);

// Baseline: the same frame and entities with no tweens running.
void FrameWithThousandIdleEntities(benchmark::State& state) {
  HeadlessDriver driver;
  driver.GetEngine().AddSystem<TweenSystem>();
  MakeEntities();
  driver.Step();
  for (auto _ : state) driver.Step();
  bench::ReportFrameShare(state);
}
BENCHMARK(FrameWithThousandIdleEntities)->Unit(benchmark::kMicrosecond);

// Starting 1,000 tweens and running them to their end in one step.
void StartAndFinishThousandTweens(benchmark::State& state) {
  HeadlessDriver driver;
  auto& system = driver.GetEngine().AddSystem<TweenSystem>();
  auto entities = MakeEntities();
  for (auto _ : state) {
    for (auto* e : entities) Tweens::Scale(e->GetTransform(), 2.f, {.duration = 0.01f});
    system.Tick(1.f / 60.f, 1.f / 60.f);
  }
  bench::ReportFrameShare(state);
}
BENCHMARK(StartAndFinishThousandTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
