// Software-rendered headless frames at the reference resolution, reported
// against the 16.67 ms frame of 60 fps; the clear-only frame is the baseline.
// Frames are drawn in bands on several threads, so times are wall-clock.
#include <benchmark/benchmark.h>

#include "bench/support/FrameShare.h"

#include <random>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Time.h"
#include "engine/Render/Camera.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Scene/World.h"

using namespace engine;

namespace {

class Turner : public Component {
 protected:
  void Update() override { GetTransform().Rotate(30.f * Time::DeltaTime()); }
};

void AddCamera() {
  auto& e = World::Get().CreateEntity("Camera");
  e.SetTag("MainCamera");
  e.AddComponent<Camera>().SetOrthographicSize(9.6f);
}

void ClearOnlyFrame(benchmark::State& state) {
  HeadlessDriver driver;
  driver.GetEngine().AddSystem<RenderSystem>();
  AddCamera();
  driver.Step();
  for (auto _ : state) driver.Step();
  bench::ReportFrameShare(state);
}
BENCHMARK(ClearOnlyFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 500 sprites of 48 to 80 pixels square (about one frame's worth of pixels
// in all), half of them with soft edges, a fifth turning, on two layers,
// plus three looping particle systems of about 200 sparks each.
void FiveHundredSpritesThreeParticleSystems(benchmark::State& state) {
  HeadlessDriver driver;
  auto& render = driver.GetEngine().AddSystem<RenderSystem>();
  AddCamera();
  Image solid(64, 64, Color8{200, 200, 210, 255});
  solid.FillRect(0, 0, 64, 8, Color8{120, 80, 40, 255});
  Sprites::Add("bench-solid", std::move(solid));
  Image soft(64, 64, Color8{200, 200, 210, 255});
  soft.FillRect(0, 0, 64, 6, Color8{200, 200, 210, 128});
  soft.FillRect(0, 58, 64, 6, Color8{200, 200, 210, 0});
  Sprites::Add("bench-soft", std::move(soft));
  Sprites::Add("bench-spark", Image(16, 16, Color8{255, 220, 120, 255}));
  std::mt19937 random(42);
  std::uniform_real_distribution<float> x(-5.f, 5.f), y(-9.f, 9.f), scale(0.75f, 1.25f);
  for (int i = 0; i < 500; ++i) {
    auto& e = World::Get().CreateEntity("Sprite");
    e.GetTransform().SetPosition({x(random), y(random)});
    float s = scale(random);
    e.GetTransform().SetLocalScale({s, s});
    auto& r = e.AddComponent<SpriteRenderer>();
    r.SetSprite(i % 2 ? "bench-soft" : "bench-solid");
    r.SetSortingOrder(i % 7);
    if (i % 2) r.SetSortingLayer("Foreground");
    if (i % 5 == 0) e.AddComponent<Turner>();
  }
  for (int i = 0; i < 3; ++i) {
    auto& e = World::Get().CreateEntity("Particles");
    e.GetTransform().SetPosition({-3.f + 3.f * i, 0.f});
    e.AddComponent<ParticleSystem>(ParticleSystemDef{.sprite = "bench-spark",
                                                     .loop = true,
                                                     .lifetime = {1.f, 2.f},
                                                     .speed = {1.f, 3.f},
                                                     .gravity = {0.f, -4.f},
                                                     .rate = 100.f,
                                                     .bursts = {{0.f, 50}},
                                                     .colorOverLife = {{0.f, Color::White()},
                                                                       {1.f, Color::White().WithAlpha(0.f)}},
                                                     .seed = static_cast<std::uint32_t>(i + 1)});
  }
  driver.Step(120);  // particle counts settle
  for (auto _ : state) driver.Step();
  state.counters["quads"] = render.LastFrameStats().quads;
  bench::ReportFrameShare(state);
}
BENCHMARK(FiveHundredSpritesThreeParticleSystems)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
