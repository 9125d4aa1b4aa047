/*
 * Drives the physics system through a headless engine and checks what bodies do and which
 * callbacks their entities hear. The fixture builds boxes and circles that each carry a
 * ContactLog, tests let game time run, and the logs are then read back by entity name. A
 * parameterised suite covers the pairings of body types, triggers and a knife thrown at a turning
 * wheel; a second one covers impulses on differently shaped bodies. Further tests cover changing
 * bodies from inside callbacks, reparenting, scaling and reading components from templates.
 * Components named in a template must be registered before it is built.
 */
#include "engine/Physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Time.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Collision.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"

namespace engine {
namespace {

// Writes down every physics callback its entity receives.
class ContactLog : public Component {
 public:
  // One callback as received. Point and normal are filled in for collision-enter and stay zero for
  // the other kinds.
  struct Entry {
    std::string kind;
    std::string other;
    Vec2 point{};
    Vec2 normal{};
    bool duringStep = false;
  };
  std::vector<Entry> entries;
  std::function<void(const Collision&)> onCollisionEnter;

  bool Has(const std::string& kind) const {
    for (auto& e : entries) {
      if (e.kind == kind) return true;
    }
    return false;
  }

 protected:
  void OnCollisionEnter(const Collision& c) override {
    Add("collision-enter", c.OtherEntity().Name(), c.point, c.normal);
    // The entry is stored first, so the log is complete even if the reaction destroys or reshapes
    // something.
    if (onCollisionEnter) onCollisionEnter(c);
  }
  void OnCollisionExit(const Collision& c) override { Add("collision-exit", c.OtherEntity().Name(), {}, {}); }
  void OnTriggerEnter(Collider& other) override { Add("trigger-enter", other.GetEntity().Name(), {}, {}); }
  void OnTriggerExit(Collider& other) override { Add("trigger-exit", other.GetEntity().Name(), {}, {}); }

 private:
  void Add(std::string kind, std::string other, Vec2 point, Vec2 normal) {
    // Asks the current physics system whether it is in the middle of a step, so a ContactLog needs
    // a live PhysicsSystem whenever a callback arrives.
    entries.push_back({std::move(kind), std::move(other), point, normal, PhysicsSystem::Current()->IsStepping()});
  }
};

// Turns its entity at a steady rate from Update, as a rotation tween would.
class Spinner : public Component {
 public:
  explicit Spinner(float rate) : degreesPerSecond(rate) {}
  float degreesPerSecond;

 protected:
  // Scaled by the frame time, so the angle reached depends on game time and not on the number of
  // frames: 90 degrees a second gives half a turn after 2 s.
  void Update() override { GetTransform().Rotate(degreesPerSecond * Time::DeltaTime()); }
};

// Runs a call once game time reaches a moment.
class AtTime : public Component {
 public:
  AtTime(double at, std::function<void()> call) : at_(at), call_(std::move(call)) {}

 protected:
  void Update() override {
    // Frames rarely land exactly on the moment, hence the comparison with >=. The exchange empties
    // call_ before running it, so the call happens once even though later frames pass the test
    // too.
    if (call_ && Time::TimeSinceStart() >= at_) std::exchange(call_, nullptr)();
  }

 private:
  double at_;
  std::function<void()> call_;
};

// Its members are public because the build functions of the pair cases are plain lambdas that work
// on the fixture from outside. The driver is declared before physics, since the constructor takes
// the system from the driver's engine.
class PhysicsTest : public ::testing::Test {
 public:
  PhysicsTest() : physics(driver.GetEngine().AddSystem<PhysicsSystem>()) {}

  // Without a body definition the entity gets a collider alone, which the physics treats as
  // static. The ContactLog goes on in either case, so both sides of a contact can be checked.
  Entity& Box(const std::string& name, Vec2 position, Vec2 size, std::optional<RigidbodyDef> body,
              bool trigger = false) {
    Entity& e = Body(name, position, body);
    e.AddComponent<BoxCollider>(BoxColliderDef{.size = size, .isTrigger = trigger});
    e.AddComponent<ContactLog>();
    return e;
  }
  Entity& Circle(const std::string& name, Vec2 position, float radius, std::optional<RigidbodyDef> body,
                 bool trigger = false) {
    Entity& e = Body(name, position, body);
    e.AddComponent<CircleCollider>(CircleColliderDef{.radius = radius, .isTrigger = trigger});
    e.AddComponent<ContactLog>();
    return e;
  }
  static Entity& Body(const std::string& name, Vec2 position, std::optional<RigidbodyDef> body) {
    Entity& e = World::Get().CreateEntity(name);
    // The position is set before the Rigidbody is added, so the body comes into being at its
    // intended place.
    e.GetTransform().SetLocalPosition(position);
    if (body) e.AddComponent<Rigidbody>(*body);
    return e;
  }
  // Dereferences both lookups, so the entity must still exist, be active and carry a ContactLog.
  static ContactLog& Log(const std::string& name) { return *World::Get().Find(name)->GetComponent<ContactLog>(); }

  HeadlessDriver driver;
  PhysicsSystem& physics;
};

// A gravity scale of 0 gives a body that moves only when pushed or given a velocity, which keeps
// contact times easy to work out.
RigidbodyDef Dynamic(float gravityScale = 1.f) { return {.type = BodyType::Dynamic, .gravityScale = gravityScale}; }
RigidbodyDef Kinematic(Vec2 velocity = {}) { return {.type = BodyType::Kinematic, .velocity = velocity}; }

// The wheel: a kinematic circle turned from Update, as the game's rotation tween does.
Entity& MakeWheel(PhysicsTest& t, float degreesPerSecond);

// One pairing of bodies. The build function must create an entity named A, and the one named in
// touches unless that is null, because the test looks both up by name.
struct PairCase {
  const char* name;
  std::function<void(PhysicsTest&)> build;  // makes a mover "A" and what it may touch
  const char* touches;                      // the entity A touches first; null for none
  bool trigger;
};

// GoogleTest finds this by its name and prints the case name in failure messages; without it the
// struct would be shown as raw bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PhysicsPairTest : public PhysicsTest {
 public:
  // The knife of the game as data: kinematic in the hand, colliders off until thrown.
  static constexpr const char* KnifeTemplate = R"({
    "name": "A", "tag": "Knife", "position": [0, -3],
    "components": [
      {"type": "Rigidbody", "bodyType": "Kinematic", "fixedRotation": true},
      {"type": "BoxCollider", "size": [0.2, 0.8], "offset": [0, 0.1], "enabled": false},
      {"type": "BoxCollider", "size": [0.1, 0.2], "offset": [0, -0.45], "enabled": false},
      {"type": "ContactLog"}
    ]})";
};

// The contact times follow from the sizes and speeds chosen here and must stay inside the 2.5 s
// that the test runs.
std::vector<PairCase> PairCases() {
  return {
      {"DynamicBoxLandsOnStaticBox",
       [](PhysicsTest& t) {
         // The box's underside starts at 1.5 and the ground's top is at 0.5, so it falls 1 unit
         // and lands after about 0.45 s.
         t.Box("A", {0, 2}, {1, 1}, Dynamic());
         t.Box("Ground", {0, 0}, {10, 1}, std::nullopt);
       },
       "Ground", false},
      {"DynamicCircleFallsIntoTriggerBox",
       [](PhysicsTest& t) {
         t.Circle("A", {0, 2}, 0.25f, Dynamic());
         t.Box("Zone", {0, 0}, {2, 0.5f}, std::nullopt, true);
       },
       "Zone", true},
      {"KinematicTriggerCircleMeetsDynamicBox",
       [](PhysicsTest& t) {
         t.Box("A", {0, 0}, {0.5f, 0.5f}, Dynamic(0));
         // The gap is 3 - 0.3 - 0.25 = 2.45, which the apple crosses at speed 4 in about 0.6 s.
         t.Circle("Apple", {3, 0}, 0.3f, Kinematic({-4, 0}), true);
       },
       "Apple", true},
      {"KinematicBoxRunsIntoDynamicBox",
       [](PhysicsTest& t) {
         t.Box("A", {0, 0}, {1, 1}, Dynamic(0));
         t.Box("Pusher", {-3, 0}, {1, 1}, Kinematic({5, 0}));
       },
       "Pusher", false},
      {"KinematicBoxMeetsStaticBoxWithoutContact",
       [](PhysicsTest& t) {
         // The two overlap after 0.4 s and A carries on through the wall, as neither side is
         // dynamic. No callback may come from it.
         t.Box("A", {-3, 0}, {1, 1}, Kinematic({5, 0}));
         t.Box("Wall", {0, 0}, {1, 1}, std::nullopt);
       },
       nullptr, false},
      {"ThrownKnifeTemplateHitsTurningWheel",
       [](PhysicsTest& t) {
         MakeWheel(t, 90.f);
         Entity& knife = Templates::Build(nlohmann::json::parse(PhysicsPairTest::KnifeTemplate));
         // Until this moment the knife is kinematic and has no active collider. The colliders and
         // the body type are switched before the impulse, so the knife is solid and free to move
         // when it gets its push.
         knife.AddComponent<AtTime>(0.5, [&knife] {
           for (auto* c : knife.GetComponents<BoxCollider>()) c->SetEnabled(true);
           auto* rb = knife.GetComponent<Rigidbody>();
           rb->SetBodyType(BodyType::Dynamic);
           rb->ApplyImpulse({0, 12});
         });
       },
       "Wheel", false},
      {"KnifeHitsKnifeCarriedToTheBottomByTheWheel",
       [](PhysicsTest& t) {
         // The stuck knife starts at the top; at 90 degrees a second it reaches the
         // bottom at 2 s, just as the thrown knife arrives there.
         Entity& wheel = MakeWheel(t, 90.f);
         // The knife is a child of the wheel and moves only because its parent turns. It starts
         // centred at y = 3.5 and after half a turn is centred at y = 0.5, with its tip at y = 0.
         Entity& stuck = World::Get().CreateEntity("Stuck", &wheel);
         stuck.GetTransform().SetLocalPosition({0, 1.5f});
         stuck.AddComponent<Rigidbody>(Kinematic());
         stuck.AddComponent<BoxCollider>(BoxColliderDef{.size = {0.3f, 1.f}});
         stuck.AddComponent<ContactLog>();
         Entity& knife = t.Box("A", {0, -2}, {0.2f, 1.f}, Dynamic(0));
         // The thrown knife's top is at -1.5 and the stuck one's tip will be at 0. That distance
         // of 1.5 takes 0.1 s at speed 15, so leaving at 1.9 s they meet at 2 s, before the
         // wheel's rim at y = 1 is reached.
         knife.AddComponent<AtTime>(1.9, [&knife] { knife.GetComponent<Rigidbody>()->SetVelocity({0, 15}); });
       },
       "Stuck", false},
  };
}

Entity& MakeWheel(PhysicsTest& t, float degreesPerSecond) {
  // Centre at y = 2 with radius 1, so the rim's lowest point is at y = 1. The knife cases place
  // and time their throws by this.
  Entity& wheel = t.Circle("Wheel", {0, 2}, 1.f, Kinematic());
  // The sticking test's callback reacts only to this tag.
  wheel.SetTag("Wood");
  wheel.AddComponent<Spinner>(degreesPerSecond);
  return wheel;
}

// Adds just the parameter interface, because the fixture already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class PhysicsPairCases : public PhysicsPairTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PhysicsPairCases, CallbacksReachBothSidesAfterTheStep) {
  // The knife template lists a ContactLog by name, so the type has to be known before the case is
  // built.
  ComponentRegistry::Register<ContactLog>("ContactLog");
  GetParam().build(*this);
  driver.RunFor(2.5);

  auto& mover = Log("A");
  // With nothing to touch, the check covers the logs of all active entities, so a callback on the
  // wall's side would fail it as well.
  if (!GetParam().touches) {
    for (auto* log : World::Get().FindObjectsOfType<ContactLog>()) EXPECT_TRUE(log->entries.empty());
    return;
  }
  const std::string enter = GetParam().trigger ? "trigger-enter" : "collision-enter";
  const std::string wrongKind = GetParam().trigger ? "collision-enter" : "trigger-enter";
  // Stops the test here when nothing was heard, as front() on an empty vector is undefined.
  ASSERT_FALSE(mover.entries.empty());
  EXPECT_EQ(mover.entries.front().kind, enter);
  // Only the first entry is compared. A body may go on to touch other things or report an exit
  // within the time run.
  EXPECT_EQ(mover.entries.front().other, GetParam().touches);
  EXPECT_FALSE(mover.Has(wrongKind));
  auto& touched = Log(GetParam().touches);
  ASSERT_FALSE(touched.entries.empty());
  EXPECT_EQ(touched.entries.front().kind, enter);
  EXPECT_EQ(touched.entries.front().other, "A");
  for (auto* log : {&mover, &touched}) {
    // Callbacks must arrive after the step is over, since game code reacts to them by changing or
    // destroying bodies.
    for (auto& e : log->entries) EXPECT_FALSE(e.duringStep) << e.kind;
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, PhysicsPairCases, ::testing::ValuesIn(PairCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CollisionGivesPointAndNormalFromTheOtherTowardThisOne) {
  Box("A", {0, 2}, {1, 1}, Dynamic());
  Box("Ground", {0, 0}, {10, 1}, std::nullopt);
  // A second log on the same entity; it has to hear as many callbacks as the first.
  auto& second = World::Get().Find("A")->AddComponent<ContactLog>();
  driver.RunFor(1.0);

  auto& a = Log("A").entries.at(0);
  EXPECT_NEAR(a.normal.x, 0.f, 1e-4f);
  // For A the normal points up, from the ground toward A. The ground's own entry below holds the
  // same contact with the direction reversed.
  EXPECT_NEAR(a.normal.y, 1.f, 1e-4f);
  // The ground is 1 high and centred at 0, so the contact lies on its top at y = 0.5.
  EXPECT_NEAR(a.point.y, 0.5f, 0.05f);
  auto& ground = Log("Ground").entries.at(0);
  EXPECT_NEAR(ground.normal.y, -1.f, 1e-4f);
  // Every component of the entity hears it.
  ASSERT_EQ(second.entries.size(), Log("A").entries.size());
}

TEST_F(PhysicsTest, TriggerReportsExitWhenTheBodyHasPassedThrough) {
  Circle("A", {0, 2}, 0.25f, Dynamic());
  Box("Zone", {0, 0}, {2, 0.5f}, std::nullopt, true);
  driver.RunFor(2.0);
  std::vector<std::string> kinds;
  for (auto& e : Log("Zone").entries) kinds.push_back(e.kind);
  // A trigger does not hold the body up, so the circle falls through, and the zone must hear
  // exactly one enter and one exit.
  EXPECT_EQ(kinds, (std::vector<std::string>{"trigger-enter", "trigger-exit"}));
  EXPECT_LT(World::Get().Find("A")->GetTransform().Position().y, -1.f);
}

TEST_F(PhysicsTest, CallbacksMayDestroyAndReshapeBodiesAndTheDestroyedGetNothing) {
  // Both destroy the other on contact: only the first to hear of it may react.
  Entity& a = Box("A", {-2, 0}, {1, 1}, Dynamic(0));
  Entity& b = Box("B", {2, 0}, {1, 1}, Dynamic(0));
  // The boxes start with 3 units between their faces and close at 10 a second, so they meet after
  // about 0.3 s.
  a.GetComponent<Rigidbody>()->SetVelocity({5, 0});
  b.GetComponent<Rigidbody>()->SetVelocity({-5, 0});
  int reactions = 0;
  for (auto* e : {&a, &b}) {
    Entity* self = e;
    e->GetComponent<ContactLog>()->onCollisionEnter = [self, &reactions](const Collision& c) {
      ++reactions;
      EXPECT_FALSE(PhysicsSystem::Current()->IsStepping());
      // The transform already shows where the step left the body.
      EXPECT_EQ(self->GetTransform().Position(), self->GetComponent<Rigidbody>()->Position());
      // Marks the other entity as gone before its own callback is due, which is what keeps the
      // count of reactions at 1.
      World::Get().Destroy(c.OtherEntity());
      // Changing the type and the collider here also checks that a body may be reshaped while
      // callbacks are being handed out.
      self->GetComponent<Rigidbody>()->SetBodyType(BodyType::Kinematic);
      self->GetComponent<BoxCollider>()->SetEnabled(false);
    };
  }
  driver.RunFor(1.0);
  EXPECT_EQ(reactions, 1);
  ASSERT_EQ(physics.BodyCount(), 1u);
  // Which of the two hears of the contact first is left open, so either may be the survivor.
  Entity* survivor = World::Get().Find("A") ? World::Get().Find("A") : World::Get().Find("B");
  ASSERT_NE(survivor, nullptr);
  // Just the collision-enter: the survivor hears no exit, although its partner is gone and its own
  // collider is off.
  EXPECT_EQ(survivor->GetComponent<ContactLog>()->entries.size(), 1u);
  World::Get().Destroy(*survivor);
  // Destruction is deferred, so the body count is read only after a frame has passed.
  driver.Step();
  EXPECT_EQ(physics.BodyCount(), 0u);
}

TEST_F(PhysicsTest, BodyWithSimulationOffNeitherMovesNorTouches) {
  // The box starts inside the zone, so any simulation at all would show up as a trigger entry or
  // as a fall.
  Entity& a = Box("A", {0, 0}, {0.5f, 0.5f}, RigidbodyDef{.simulated = false});
  Box("Zone", {0, 0}, {2, 2}, std::nullopt, true);
  driver.RunFor(1.0);
  EXPECT_TRUE(Log("A").entries.empty());
  EXPECT_EQ(a.GetTransform().Position(), Vec2(0, 0));

  a.GetComponent<Rigidbody>()->SetSimulated(true);
  // In 0.1 s the box falls only about 0.05, so it is still inside the zone when simulation is
  // switched off again. The exit below therefore comes from the switch and not from leaving.
  driver.RunFor(0.1);
  ASSERT_EQ(Log("Zone").entries.size(), 1u);
  EXPECT_EQ(Log("Zone").entries[0].kind, "trigger-enter");
  EXPECT_LT(a.GetTransform().Position().y, 0.f);

  a.GetComponent<Rigidbody>()->SetSimulated(false);
  driver.RunFor(0.1);
  EXPECT_EQ(Log("Zone").entries.back().kind, "trigger-exit");
}

TEST_F(PhysicsTest, KnifeThatSticksKeepsItsPoseAndTurnsWithTheWheel) {
  Entity& wheel = MakeWheel(*this, 0.f);
  wheel.GetTransform().SetLocalScale({1.5f, 1.5f});
  // The collider's radius is multiplied by the transform's scale, so 1 / 1.5 keeps the wheel at
  // radius 1 in the world. The scale itself is there to show that attaching the knife does not
  // distort its pose.
  wheel.GetComponent<CircleCollider>()->SetRadius(1.f / 1.5f);
  Entity& knife = Box("Knife", {0.3f, -2}, {0.2f, 1.f}, RigidbodyDef{.fixedRotation = true});
  knife.GetComponent<Rigidbody>()->ApplyImpulse({0, 12});
  Vec2 stuckAt{};
  knife.GetComponent<ContactLog>()->onCollisionEnter = [&](const Collision& c) {
    if (!c.OtherEntity().CompareTag("Wood")) return;
    auto* rb = knife.GetComponent<Rigidbody>();
    rb->SetBodyType(BodyType::Kinematic);
    // Changing the body type keeps the current velocity, so without this the knife would fly on
    // through the wheel.
    rb->SetVelocity({});
    // Recorded before the knife gets its new parent, so the checks below compare against the pose
    // it had at the moment of contact.
    stuckAt = knife.GetTransform().Position();
    knife.SetParent(&wheel, Entity::Placement::KeepWorld);
  };
  ASSERT_TRUE(driver.RunUntil([&] { return knife.Parent() == &wheel; }, 2.0));
  driver.Step(3);
  auto* rb = knife.GetComponent<Rigidbody>();
  EXPECT_NEAR(rb->Position().x, stuckAt.x, 1e-4f);
  EXPECT_NEAR(rb->Position().y, stuckAt.y, 1e-4f);

  // A quarter turn of the wheel carries the knife round its centre.
  wheel.GetTransform().SetLocalRotation(90.f);
  driver.Step(3);
  const Vec2 centre{0, 2};
  // The knife sits at about (0.3, 0.52), an offset of (0.3, -1.48) from the centre. A quarter turn
  // makes that (1.48, 0.3), so it ends near (1.48, 2.3).
  const Vec2 expected = centre + (stuckAt - centre).Rotated(90.f);
  EXPECT_NEAR(rb->Position().x, expected.x, 1e-4f);
  EXPECT_NEAR(rb->Position().y, expected.y, 1e-4f);
  EXPECT_NEAR(rb->Rotation(), 90.f, 1e-3f);
  // Being carried by the parent moves the body without leaving it any velocity of its own.
  EXPECT_EQ(rb->Velocity(), Vec2{});
}

TEST_F(PhysicsTest, ReparentingAFallingBodyKeepsItsWorldPose) {
  Entity& parent = World::Get().CreateEntity("Parent");
  parent.GetTransform().SetLocalPosition({3, -1});
  parent.GetTransform().SetLocalRotation(30.f);
  // Rotation and scale are both set so that a pose copied over as local values would land
  // somewhere clearly different.
  parent.GetTransform().SetLocalScale({2, 2});
  Entity& a = Box("A", {0, 5}, {0.5f, 0.5f}, Dynamic());
  driver.RunFor(0.5);
  const Vec2 before = a.GetTransform().Position();
  const float speed = a.GetComponent<Rigidbody>()->Velocity().y;
  a.SetParent(&parent, Entity::Placement::KeepWorld);
  driver.RunFor(0.04);
  const Vec2 after = a.GetComponent<Rigidbody>()->Position();
  EXPECT_NEAR(after.x, before.x, 1e-4f);
  // The body goes on falling for 0.04 s, so it may drop by about 0.04 times its speed plus a
  // little for gravity. The allowance of 0.05 times the speed covers both.
  EXPECT_NEAR(after.y, before.y, std::abs(speed) * 0.05f);
  EXPECT_LT(a.GetComponent<Rigidbody>()->Velocity().y, speed);  // still falling, faster
  EXPECT_NEAR(a.GetTransform().Position().x, after.x, 1e-4f);
  EXPECT_NEAR(a.GetTransform().Position().y, after.y, 1e-4f);
}

TEST_F(PhysicsTest, ColliderWithoutRigidbodyIsStaticUntilOneIsAddedAndAgainWhenItGoes) {
  Entity& crate = Box("Crate", {0, 0}, {1, 1}, std::nullopt);
  driver.RunFor(0.5);
  EXPECT_EQ(crate.GetTransform().Position(), Vec2(0, 0));

  auto& rb = crate.AddComponent<Rigidbody>();
  EXPECT_EQ(crate.GetComponent<BoxCollider>()->AttachedRigidbody(), &rb);
  driver.RunFor(0.5);
  const Vec2 fallen = crate.GetTransform().Position();
  EXPECT_LT(fallen.y, -0.5f);
  // Still one body: the collider now belongs to the new Rigidbody, and its former static body no
  // longer counts.
  EXPECT_EQ(physics.BodyCount(), 1u);

  // Destroys the component alone. The crate and its collider stay, and the collider must become
  // static again where it had fallen to.
  World::Get().Destroy(rb);
  driver.RunFor(0.5);
  EXPECT_EQ(crate.GetTransform().Position(), fallen);
  EXPECT_EQ(physics.BodyCount(), 1u);
  // Still solid: a falling box lands on it.
  Box("A", fallen + Vec2(0, 2), {0.5f, 0.5f}, Dynamic());
  driver.RunFor(1.0);
  EXPECT_EQ(Log("A").entries.at(0).other, "Crate");
}

// One set of colliders to put on the body. The function runs after the Rigidbody has been added
// and may add none.
struct ImpulseCase {
  const char* name;
  std::function<void(Entity&)> addShape;
};

class ImpulseCases : public PhysicsTest, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(ImpulseCases, ImpulseChangesVelocityByItOverTheMassWhateverTheShapes) {
  Entity& e = World::Get().CreateEntity("A");
  // The mass is given outright, so the shapes added next must not change it, whatever their area.
  auto& rb = e.AddComponent<Rigidbody>(RigidbodyDef{.type = BodyType::Kinematic, .gravityScale = 0, .mass = 2});
  GetParam().addShape(e);
  rb.SetVelocity({1, 0});
  driver.RunFor(0.1);
  const Vec2 start = e.GetTransform().Position();
  EXPECT_GT(start.x, 0.05f);
  // The switch keeps the kinematic motion; the impulse adds to it.
  rb.SetBodyType(BodyType::Dynamic);
  rb.ApplyImpulse({0, 10});
  // The x speed is what the kinematic body already had, and the impulse adds 10 / 2 = 5 along y.
  EXPECT_NEAR(rb.Velocity().x, 1.f, 1e-4f);
  EXPECT_NEAR(rb.Velocity().y, 5.f, 1e-4f);
  driver.RunFor(1.0);
  EXPECT_NEAR(e.GetTransform().Position().y - start.y, 5.f, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ImpulseCases,
    ::testing::Values(ImpulseCase{"NoCollider", [](Entity&) {}},
                      ImpulseCase{"SmallBox", [](Entity& e) { e.AddComponent<BoxCollider>(BoxColliderDef{.size = {0.1f, 0.3f}}); }},
                      ImpulseCase{"LargeCircleAndOffsetBox",
                                  [](Entity& e) {
                                    // Shapes that are large and off centre, which would shift the
                                    // result if mass were worked out from them.
                                    e.AddComponent<CircleCollider>(CircleColliderDef{.radius = 3.f});
                                    e.AddComponent<BoxCollider>(BoxColliderDef{.size = {1, 1}, .offset = {2, 0}});
                                  }},
                      ImpulseCase{"DisabledTrigger",
                                  [](Entity& e) {
                                    e.AddComponent<BoxCollider>(BoxColliderDef{.isTrigger = true}).SetEnabled(false);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, GravityScaleAndAngularVelocityInDegrees) {
  Entity& normal = Box("Normal", {0, 0}, {0.5f, 0.5f}, Dynamic(1.f));
  Entity& heavy = Box("Heavy", {5, 0}, {0.5f, 0.5f}, Dynamic(2.5f));
  Entity& spinning = Box("Spinning", {10, 0}, {0.5f, 0.5f}, RigidbodyDef{.gravityScale = 0, .angularVelocity = 90});
  Entity& frozen = Box("Frozen", {15, 0}, {0.5f, 0.5f},
                       RigidbodyDef{.gravityScale = 0, .angularVelocity = 90, .fixedRotation = true});
  driver.RunFor(1.0);
  const float fall = -normal.GetTransform().Position().y;
  // Compares with half of g times t squared. The tolerance leaves room for the error of moving in
  // finite steps.
  EXPECT_NEAR(fall, 0.5f * 9.81f, 0.3f);
  // Both boxes are moved by the same steps, so the stepping error cancels in the ratio and a much
  // tighter tolerance holds.
  EXPECT_NEAR(-heavy.GetTransform().Position().y / fall, 2.5f, 1e-3f);
  EXPECT_NEAR(spinning.GetTransform().Rotation(), 90.f, 0.5f);
  // Fixed rotation wins over the angular velocity given in the same definition, so the angle stays
  // exactly 0.
  EXPECT_EQ(frozen.GetTransform().Rotation(), 0.f);

  // Unfreezing lets a knocked-away knife spin.
  auto* rb = frozen.GetComponent<Rigidbody>();
  rb->SetFixedRotation(false);
  rb->SetAngularVelocity(-45.f);
  driver.RunFor(1.0);
  // The angle started from 0, so one second at -45 degrees a second ends at -45.
  EXPECT_NEAR(frozen.GetTransform().Rotation(), -45.f, 0.5f);
}

TEST_F(PhysicsTest, ColliderFollowsItsTransformScale) {
  Entity& ground = Box("Ground", {0, 0}, {4, 1}, std::nullopt);
  ground.GetTransform().SetLocalScale({1, 2});  // top at y = 1
  Entity& a = Box("A", {0, 3}, {0.5f, 0.5f}, Dynamic());
  driver.RunFor(1.5);
  // The box is 0.5 high, so it rests with its centre 0.25 above the ground's top.
  EXPECT_NEAR(a.GetTransform().Position().y, 1.25f, 0.03f);

  ground.GetTransform().SetLocalScale({1, 1});  // top at y = 0.5
  // The box was at rest when the ground shrank beneath it. It has to start falling again and come
  // to rest 0.5 lower.
  driver.RunFor(1.5);
  EXPECT_NEAR(a.GetTransform().Position().y, 0.75f, 0.03f);
  EXPECT_EQ(Log("A").entries.front().kind, "collision-enter");
}

TEST_F(PhysicsTest, TemplatesCarryBodiesAndColliders) {
  Entity& e = Templates::Build(nlohmann::json::parse(R"({
    "name": "Apple", "components": [
      {"type": "Rigidbody", "bodyType": "Kinematic", "gravityScale": 2.5, "mass": 3,
       "velocity": [1, 2], "angularVelocity": 30, "simulated": false},
      {"type": "CircleCollider", "radius": 0.4, "offset": [0.1, 0], "isTrigger": true},
      {"type": "BoxCollider", "size": [2, 3]}
    ]})"));
  auto* rb = e.GetComponent<Rigidbody>();
  EXPECT_EQ(rb->Type(), BodyType::Kinematic);
  EXPECT_EQ(rb->GravityScale(), 2.5f);
  EXPECT_EQ(rb->Mass(), 3.f);
  EXPECT_EQ(rb->Velocity(), Vec2(1, 2));
  EXPECT_NEAR(rb->AngularVelocity(), 30.f, 1e-4f);
  EXPECT_FALSE(rb->Simulated());
  auto* circle = e.GetComponent<CircleCollider>();
  EXPECT_EQ(circle->Radius(), 0.4f);
  EXPECT_EQ(circle->Offset(), Vec2(0.1f, 0));
  EXPECT_TRUE(circle->IsTrigger());
  EXPECT_EQ(circle->AttachedRigidbody(), rb);
  EXPECT_EQ(e.GetComponent<BoxCollider>()->Size(), Vec2(2, 3));
  // Both colliders share the Rigidbody's body, and none is created for each shape.
  EXPECT_EQ(physics.BodyCount(), 1u);
}

// A bad value has to be refused with a message naming the component and the field, such as
// Rigidbody.mass for a mass of 0. The cases cover an unknown word, wrong types, a value out of
// range and a vector that is too short.
TEST_F(PhysicsTest, BadFieldsInTemplatesAreReportedByName) {
  struct Bad {
    const char* component;
    const char* fragment;
  };
  for (auto [component, fragment] : {
           Bad{R"({"type": "Rigidbody", "bodyType": "Floating"})", "Rigidbody.bodyType"},
           Bad{R"({"type": "Rigidbody", "gravityScale": "high"})", "Rigidbody.gravityScale"},
           Bad{R"({"type": "Rigidbody", "mass": 0})", "Rigidbody.mass"},
           Bad{R"({"type": "BoxCollider", "size": [1]})", "BoxCollider.size"},
           Bad{R"({"type": "BoxCollider", "size": [-1, 1]})", "BoxCollider.size"},
           Bad{R"({"type": "CircleCollider", "isTrigger": 1})", "CircleCollider.isTrigger"},
       }) {
    auto description = nlohmann::json::parse(R"({"name": "Bad"})");
    // Parsed outside the try block, so only errors from building the template can satisfy the
    // check.
    description["components"] = nlohmann::json::array({nlohmann::json::parse(component)});
    try {
      Templates::Build(description);
      ADD_FAILURE() << component << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine
