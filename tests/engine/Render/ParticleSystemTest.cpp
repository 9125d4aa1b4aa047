/*
 * Steps a headless engine frame by frame and checks particle systems by their live count, bounds
 * and drawn pixels. AddSystem gives each system an entity of its own, and nothing is emitted, aged
 * or destroyed until driver_->Step runs. Expected counts come from turning seconds into frames at
 * 60 a second, with the first step already firing a burst set at time 0. Fixed seeds keep each run
 * the same.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Render/ParticleSystem.h"
#include "tests/engine/Render/RenderFixture.h"
#include "engine/Scene/Templates.h"

namespace engine::testing {
namespace {

using ParticleSystemTest = RenderTest;

ParticleSystem& AddSystem(ParticleSystemDef def, Vec2 position = {}) {
  auto& e = World::Get().CreateEntity("Particles");
  e.GetTransform().SetPosition(position);
  return e.AddComponent<ParticleSystem>(std::move(def));
}

TEST_F(ParticleSystemTest, BurstCountAndLifetimeCountInFrames) {
  // At 60 frames a second a 0.5 s particle is alive for exactly 30 frames.
  auto& ps = AddSystem({.lifetime = {0.5f, 0.5f}, .bursts = {{0.f, 12}}, .seed = 7});
  // The burst fires within this first step. After 29 more the particles have been counted in 30
  // frames, and the 31st step removes them.
  driver_->Step();
  EXPECT_EQ(ps.ParticleCount(), 12);
  driver_->Step(29);
  EXPECT_EQ(ps.ParticleCount(), 12);
  driver_->Step();
  EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EmissionTable) {
  struct Case {
    const char* name;
    ParticleSystemDef def;
    int frames;
    int expected;
  };
  // A 10 s lifetime outlasts even 120 frames, so those rows count what was emitted. With no
  // duration given, a cycle ends after one second: 30 a second gives 30, or 60 over two looped
  // seconds. A looping 0.5 s cycle is 30 frames, so its burst fires in frames 1, 31 and 61: 3 x 5
  // = 15. In the last row the longest life is 0.4 s, 24 frames, so none is left after 25.
  const Case cases[] = {
      {"rate over one second", {.lifetime = {10.f, 10.f}, .rate = 30.f, .seed = 1}, 60, 30},
      {"rate stops after the cycle", {.lifetime = {10.f, 10.f}, .rate = 30.f, .seed = 1}, 120, 30},
      {"looping rate goes on", {.loop = true, .lifetime = {10.f, 10.f}, .rate = 30.f, .seed = 1}, 120, 60},
      {"bursts at their times",
       {.duration = 2.f, .lifetime = {10.f, 10.f}, .bursts = {{0.f, 3}, {0.5f, 4}, {1.5f, 5}}, .seed = 1},
       60,
       7},
      {"looping burst repeats each cycle",
       {.duration = 0.5f, .loop = true, .lifetime = {10.f, 10.f}, .bursts = {{0.f, 5}}, .seed = 1},
       61,
       15},
      {"maxParticles caps", {.maxParticles = 8, .lifetime = {10.f, 10.f}, .bursts = {{0.f, 20}}, .seed = 1}, 1, 8},
      {"lifetime range", {.lifetime = {0.2f, 0.4f}, .bursts = {{0.f, 50}}, .seed = 3}, 25, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& ps = AddSystem(c.def);
    driver_->Step(c.frames);
    EXPECT_EQ(ps.ParticleCount(), c.expected);
    World::Get().Destroy(ps.GetEntity());
    driver_->Step();
  }
}

TEST_F(ParticleSystemTest, SameSeedSameParticlesAndGravityPullsThem) {
  ParticleSystemDef def{.lifetime = {5.f, 5.f}, .speed = {1.f, 4.f}, .bursts = {{0.f, 20}}, .seed = 99};
  auto& a = AddSystem(def);
  auto& b = AddSystem(def);
  // AddSystem takes the def by value, so a and b keep seed 99 and only c gets 100.
  def.seed = 100;
  auto& c = AddSystem(def);
  driver_->Step(30);
  EXPECT_EQ(a.GetBounds().center, b.GetBounds().center);
  EXPECT_EQ(a.GetBounds().extents, b.GetBounds().extents);
  EXPECT_NE(a.GetBounds().extents, c.GetBounds().extents);

  // With no speed and no size the bounds shrink to the one particle, so their centre is its
  // position.
  auto& falling = AddSystem({.lifetime = {5.f, 5.f}, .speed = {0.f, 0.f}, .size = {0.f, 0.f},
                             .gravity = {0.f, -10.f}, .bursts = {{0.f, 1}}, .seed = 5}, {1.f, 2.f});
  driver_->Step(61);  // born in the first frame, then one second of fall
  EXPECT_NEAR(falling.GetBounds().center.x, 1.f, 1e-4f);
  // Half of 10 x 1² is a fall of 5. Moving in 60 steps can land slightly off, at 5.083 if speed is
  // added before position, which the tolerance allows.
  EXPECT_NEAR(falling.GetBounds().center.y, 2.f - 5.f, 0.15f);
}

TEST_F(ParticleSystemTest, ColourOverLifeAndSpriteShowInPixels) {
  SolidSprite("white", White);
  auto& ps = AddSystem({.sprite = "white",
                        .lifetime = {1.f, 1.f},
                        .speed = {0.f, 0.f},
                        .size = {3.f, 3.f},
                        .bursts = {{0.f, 1}},
                        .colorOverLife = {{0.f, Color{1, 0, 0, 1}}, {1.f, Color{0, 0, 1, 1}}},
                        .seed = 1});
  ps.SetSortingLayer("Foreground");
  Color8 young = Frame().At(W / 2, H / 2);
  EXPECT_TRUE(Near(young, Red, 8));
  // Each Frame() also steps once, so the second capture is 45 frames after the first, about three
  // quarters through the life: red near 64, blue near 191.
  driver_->Step(44);
  Color8 old = Frame().At(W / 2, H / 2);
  EXPECT_GT(old.b, 150);
  EXPECT_LT(old.r, 100);
}

TEST_F(ParticleSystemTest, FinishedSystemCanDestroyItsEntity) {
  auto& ps = AddSystem({.duration = 0.1f, .lifetime = {0.2f, 0.2f}, .bursts = {{0.f, 3}}, .seed = 1,
                        .whenDone = ParticlesDone::DestroyEntity});
  // The ref can still be asked once the entity is gone, when ps may no longer be used.
  auto entity = ps.GetEntity().MakeRef();
  auto& keeper = AddSystem({.duration = 0.1f, .lifetime = {0.2f, 0.2f}, .bursts = {{0.f, 3}}, .seed = 1});
  driver_->Step(11);
  EXPECT_TRUE(entity);
  driver_->Step(2);
  EXPECT_FALSE(entity);
  EXPECT_FALSE(keeper.IsAlive());
  keeper.Play();
  driver_->Step();
  EXPECT_EQ(keeper.ParticleCount(), 3);
}

TEST_F(ParticleSystemTest, LoadsFromTemplateFields) {
  Templates::Add(nlohmann::json::parse(R"({
    "name": "Splat",
    "components": [{"type": "ParticleSystem", "sortingLayer": "Foreground", "sortingOrder": 3,
      "lifetime": [0.5, 1], "speed": 2, "gravity": [0, -9.8], "rate": 5, "loop": true,
      "bursts": [{"time": 0, "count": 4}], "startColor": "#ff8000",
      "colorOverLife": [{"time": 1, "color": [1, 1, 1, 0]}], "seed": 3, "whenDone": "destroy"}]})"));
  auto& e = Templates::Instantiate("Splat");
  auto* ps = e.GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  const auto& d = ps->Def();
  EXPECT_EQ(d.lifetime.max, 1.f);
  EXPECT_EQ(d.speed.min, 2.f);
  EXPECT_EQ(d.gravity, (Vec2{0.f, -9.8f}));
  EXPECT_TRUE(d.loop);
  ASSERT_EQ(d.bursts.size(), 1u);
  EXPECT_EQ(d.bursts[0].count, 4);
  EXPECT_EQ(d.whenDone, ParticlesDone::DestroyEntity);
  EXPECT_EQ(ps->SortingLayer(), "Foreground");
  EXPECT_EQ(ps->SortingOrder(), 3);
  // One frame at 5 a second is far less than a whole particle, so only the burst counts.
  driver_->Step();
  EXPECT_EQ(ps->ParticleCount(), 4);

  for (const char* bad : {R"({"type":"ParticleSystem","whenDone":"later"})",
                          R"({"type":"ParticleSystem","speed":[1]})",
                          R"({"type":"ParticleSystem","duration":0})",
                          R"({"type":"ParticleSystem","sortingLayer":"Sky"})"}) {
    SCOPED_TRACE(bad);
    nlohmann::json t = {{"name", "Bad"}, {"components", nlohmann::json::array({nlohmann::json::parse(bad)})}};
    // The JSON library's own exceptions do not derive from std::runtime_error, so one that escaped
    // would fail this check.
    EXPECT_THROW(Templates::Build(t), std::runtime_error);
  }
}

}  // namespace
}  // namespace engine::testing
