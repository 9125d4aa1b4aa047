// One physics step of a game-sized scene, against the 16.67 ms frame of 60 fps.
#include <benchmark/benchmark.h>

#include "bench/support/FrameShare.h"

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Time.h"
#include "engine/Physics/Collision.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/PhysicsSystem.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Scene/World.h"

using namespace engine;

namespace {

// Counts the pairs touching right now, to show the scene is what it claims.
int touching = 0;
class TouchCounter : public Component {
 protected:
  void OnCollisionEnter(const Collision&) override { ++touching; }
  void OnCollisionExit(const Collision&) override { --touching; }
};

// 30 bodies, 20 touching pairs: 20 dynamic boxes riding a moving kinematic
// floor (so none falls asleep), and a wheel carrying 8 stuck knives, turned
// through its transform every step as the game's rotation tween does.
void PhysicsStepThirtyBodiesTwentyContacts(benchmark::State& state) {
  touching = 0;
  HeadlessDriver driver;
  auto& physics = driver.GetEngine().AddSystem<PhysicsSystem>();
  auto& world = World::Get();

  Entity& floor = world.CreateEntity("Floor");
  auto& floorBody = floor.AddComponent<Rigidbody>(RigidbodyDef{.type = BodyType::Kinematic, .velocity = {0.5f, 0}});
  floor.AddComponent<BoxCollider>(BoxColliderDef{.size = {100, 1}});
  for (int i = 0; i < 20; ++i) {
    Entity& box = world.CreateEntity("Box");
    box.GetTransform().SetLocalPosition({-15.f + 1.5f * i, 0.75f});
    box.AddComponent<Rigidbody>();
    box.AddComponent<BoxCollider>(BoxColliderDef{.size = {0.5f, 0.5f}});
    box.AddComponent<TouchCounter>();
  }
  Entity& wheel = world.CreateEntity("Wheel");
  wheel.GetTransform().SetLocalPosition({0, 10});
  wheel.AddComponent<CircleCollider>(CircleColliderDef{.radius = 1.5f});
  for (int i = 0; i < 8; ++i) {
    Entity& knife = world.CreateEntity("Knife", &wheel);
    knife.GetTransform().SetLocalPosition(Vec2{0, -1.9f}.Rotated(45.f * i));
    knife.GetTransform().SetLocalRotation(45.f * i);
    knife.AddComponent<Rigidbody>(RigidbodyDef{.type = BodyType::Kinematic});
    knife.AddComponent<BoxCollider>(BoxColliderDef{.size = {0.2f, 0.8f}});
  }
  const float dt = Time::FixedDeltaTime();
  for (int i = 0; i < 60; ++i) physics.FixedStep(dt);  // let the boxes settle onto the floor

  int steps = 0;
  for (auto _ : state) {
    wheel.GetTransform().Rotate(2.f);
    physics.FixedStep(dt);
    if (++steps % 200 == 0) floorBody.SetVelocity(-floorBody.Velocity());
  }
  state.counters["bodies"] = static_cast<double>(physics.BodyCount());
  state.counters["contacts"] = touching;
  bench::ReportFrameShare(state);
}
BENCHMARK(PhysicsStepThirtyBodiesTwentyContacts)->Unit(benchmark::kMicrosecond);

}  // namespace
