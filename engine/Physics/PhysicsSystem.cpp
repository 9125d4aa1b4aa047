/*
 * Runs the Box2D world and keeps it in step with the entities' transforms. Rigidbodies and
 * colliders on one entity share a body record, created by the first to attach and released with
 * the last. Each fixed step pushes gameplay's changes into the bodies, steps the world, writes
 * moved bodies back to the transforms and then delivers the recorded contacts. Transform and body
 * poses are remembered after each sync, which is how either side's changes are told apart.
 */
#include "engine/Physics/PhysicsSystem.h"

#include <algorithm>
#include <string>

#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Collision.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Physics/detail/BodyRecord.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/Templates.h"

namespace engine {
namespace detail {

// Holds handles rather than pointers, because a collider may be destroyed between the step and the
// delivery.
struct ContactEvent {
  Ref<Collider> a;
  Ref<Collider> b;
  bool enter = true;
  bool trigger = false;
  Vec2 point{};
  Vec2 normal{};  // from a toward b
};

// Box2D reports contacts from inside the step, where bodies must not change:
// record them and hand them out once the step is over.
class ContactRecorder final : public b2ContactListener {
 public:
  explicit ContactRecorder(std::vector<ContactEvent>& out) : out_(out) {}
  void BeginContact(b2Contact* contact) override { Record(*contact, true); }
  void EndContact(b2Contact* contact) override { Record(*contact, false); }

 private:
  void Record(b2Contact& contact, bool enter) {
    // The user data is the collider's address, stored by Attach when it creates the fixture.
    auto* a = reinterpret_cast<Collider*>(contact.GetFixtureA()->GetUserData().pointer);
    auto* b = reinterpret_cast<Collider*>(contact.GetFixtureB()->GetUserData().pointer);
    if (!a || !b) return;
    ContactEvent event;
    event.a = MakeRef(a);
    event.b = MakeRef(b);
    event.enter = enter;
    // One sensor is enough to make the pair a trigger contact, which carries no point or normal.
    event.trigger = contact.GetFixtureA()->IsSensor() || contact.GetFixtureB()->IsSensor();
    const int points = contact.GetManifold()->pointCount;
    if (enter && !event.trigger && points > 0) {
      b2WorldManifold manifold;
      contact.GetWorldManifold(&manifold);
      // Averages the contact points: a box resting on points (0, 0) and (1, 0) reports (0.5, 0).
      // Exit events skip this and keep zeros.
      b2Vec2 sum(0.f, 0.f);
      for (int i = 0; i < points; ++i) sum += manifold.points[i];
      event.point = FromB2(sum) / static_cast<float>(points);
      event.normal = FromB2(manifold.normal);
    }
    out_.push_back(std::move(event));
  }
  std::vector<ContactEvent>& out_;
};

struct PhysicsWorld {
  // Members are built in declaration order, so `pending` exists before the recorder takes a
  // reference to it.
  PhysicsWorld(const PhysicsDef& physicsDef) : def(physicsDef), world(ToB2(physicsDef.gravity)), recorder(pending) {
    world.SetContactListener(&recorder);
  }
  // The recorder is declared after the world and so is destroyed first; clearing the listener
  // keeps the world from holding a dangling pointer.
  ~PhysicsWorld() { world.SetContactListener(nullptr); }

  PhysicsDef def;
  std::vector<ContactEvent> pending;
  b2World world;
  ContactRecorder recorder;
};

}  // namespace detail

namespace {

// Set by the constructor and cleared by the destructor. Colliders find their system through it.
PhysicsSystem* current = nullptr;

b2BodyType ToB2(BodyType type) {
  switch (type) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
  }
  return b2_staticBody;
}

// Fills one of the caller's two shapes and returns a pointer to it, so the result lives only as
// long as they do. That is enough for CreateFixture, which copies the shape.
b2Shape* BuildShape(const detail::ColliderShape& shape, b2PolygonShape& box, b2CircleShape& circle) {
  if (shape.kind == detail::ColliderShape::Kind::Box) {
    box.SetAsBox(shape.halfSize.x, shape.halfSize.y, detail::ToB2(shape.center), 0.f);
    return &box;
  }
  circle.m_p = detail::ToB2(shape.center);
  circle.m_radius = shape.radius;
  return &circle;
}

// Shapes change in place, so contacts survive a growing wheel.
void Reshape(b2Fixture& fixture, const detail::ColliderShape& shape) {
  // The casts rely on the kind being the one the fixture was created with. Neither mass nor
  // broad-phase bounds follow from this change; SyncFromTransforms updates both afterwards.
  if (shape.kind == detail::ColliderShape::Kind::Box) {
    static_cast<b2PolygonShape*>(fixture.GetShape())
        ->SetAsBox(shape.halfSize.x, shape.halfSize.y, detail::ToB2(shape.center), 0.f);
  } else {
    auto* circle = static_cast<b2CircleShape*>(fixture.GetShape());
    circle->m_p = detail::ToB2(shape.center);
    circle->m_radius = shape.radius;
  }
}

int Depth(const Entity& entity) {
  int depth = 0;
  for (const Entity* e = entity.Parent(); e; e = e->Parent()) ++depth;
  return depth;
}

// Box2D leaves resting bodies asleep when what they rest on moves, changes or goes away.
void WakeTouching(b2Body& body) {
  for (b2ContactEdge* edge = body.GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
}

// Records both poses as they read back now. Converting between degrees and radians can round, so
// comparing each side with its own stored value avoids seeing a move where there was none.
void MarkSynced(detail::BodyRecord& record) {
  const auto& t = record.entity->GetTransform();
  record.syncedPosition = t.Position();
  record.syncedRotation = t.Rotation();
  record.syncedBodyPosition = record.body->GetPosition();
  record.syncedBodyAngle = record.body->GetAngle();
}

void DeliverTo(const Ref<Collider>& self, const Ref<Collider>& other, const detail::ContactEvent& event,
               float normalSign) {
  Collider* own = self.Get();
  if (!own || !other) return;
  Entity& entity = own->GetEntity();
  // An entity switched off before delivery gets no callback, even for a contact recorded while it
  // was active.
  if (!entity.ActiveInHierarchy()) return;
  // Callbacks may add, remove or destroy components; walk a snapshot of handles.
  std::vector<Ref<Component>> targets;
  targets.reserve(entity.Components().size());
  for (auto& c : entity.Components()) targets.push_back(MakeRef(c.get()));
  for (auto& target : targets) {
    // Both colliders are looked up again for each component, since the previous callback may have
    // destroyed either one. Delivery to this entity then stops.
    Collider* otherCollider = other.Get();
    own = self.Get();
    if (!own || !otherCollider) return;
    Component* c = target.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (event.trigger) {
      if (event.enter) {
        ComponentEvents::TriggerEnter(*c, *otherCollider);
      } else {
        ComponentEvents::TriggerExit(*c, *otherCollider);
      }
      continue;
    }
    // The stored normal points from a to b, while the receiver expects it to point toward itself,
    // hence the sign.
    Collision collision{otherCollider, own, event.point, event.normal * normalSign};
    if (event.enter) {
      ComponentEvents::CollisionEnter(*c, collision);
    } else {
      ComponentEvents::CollisionExit(*c, collision);
    }
  }
}

}  // namespace

Entity& Collision::OtherEntity() const { return collider->GetEntity(); }
Rigidbody* Collision::OtherRigidbody() const { return collider->AttachedRigidbody(); }

PhysicsDef PhysicsDef::FromSettings(const Settings& settings) {
  PhysicsDef def;
  // Has separates a missing setting, which quietly keeps the default, from a malformed one. A
  // value that is not a number list comes back empty, fails the size test and is logged.
  if (settings.Has("physics.gravity")) {
    auto gravity = settings.Get<std::vector<float>>("physics.gravity", {});
    if (gravity.size() == 2) {
      def.gravity = {gravity[0], gravity[1]};
    } else {
      Log::Error("setting physics.gravity must be [x, y]; using the default");
    }
  }
  def.velocityIterations = settings.Get("physics.velocityIterations", def.velocityIterations);
  def.positionIterations = settings.Get("physics.positionIterations", def.positionIterations);
  return def;
}

PhysicsSystem::PhysicsSystem(const PhysicsDef& def) : world_(std::make_unique<detail::PhysicsWorld>(def)) {
  // Only reports the clash; the newer system still becomes the current one.
  if (current) ReportProgrammerError("a second PhysicsSystem was created while one exists");
  current = this;
  RegisterComponents();
}

PhysicsSystem::~PhysicsSystem() {
  // Components that outlive the system keep their settings but lose their body.
  for (auto& record : records_) {
    // Clearing the back pointers matters for components destroyed later: with a null record their
    // destructors and OnDisable do not call a system that is gone.
    if (record->rigidbody) record->rigidbody->record_ = nullptr;
    for (auto* c : record->colliders) {
      c->record_ = nullptr;
      c->fixture_ = nullptr;
    }
  }
  records_.clear();
  world_.reset();
  // An older system ending must not clear the pointer to a newer one.
  if (current == this) current = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() { return current; }

void PhysicsSystem::RegisterComponents() {
  ComponentRegistry::Register<Rigidbody>("Rigidbody");
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
  ComponentRegistry::Register<CircleCollider>("CircleCollider");
}

Vec2 PhysicsSystem::Gravity() const { return detail::FromB2(world_->world.GetGravity()); }
void PhysicsSystem::SetGravity(Vec2 gravity) { world_->world.SetGravity(detail::ToB2(gravity)); }
bool PhysicsSystem::IsStepping() const { return world_->world.IsLocked(); }
std::size_t PhysicsSystem::BodyCount() const { return records_.size(); }

// The order matters: gameplay's moves must reach the bodies before the step, and transforms must
// be up to date before callbacks read them. Contacts come last, when the world is unlocked and
// callbacks may add or remove bodies.
void PhysicsSystem::FixedStep(float dt) {
  SyncFromTransforms();
  world_->world.Step(dt, world_->def.velocityIterations, world_->def.positionIterations);
  SyncToTransforms();
  DeliverContacts();
}

// Returns the record shared by the entity's physics components, or creates a static body when none
// is attached yet. The caller must enter itself in the record, since an empty one is released only
// through Detach.
detail::BodyRecord& PhysicsSystem::Acquire(Entity& entity) {
  for (auto& c : entity.Components()) {
    if (auto* rb = ComponentCast<Rigidbody>(c.get()); rb && rb->record_) return *rb->record_;
    if (auto* col = ComponentCast<Collider>(c.get()); col && col->record_) return *col->record_;
  }
  auto record = std::make_unique<detail::BodyRecord>();
  record->entity = &entity;
  const auto& t = entity.GetTransform();
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = detail::ToB2(t.Position());
  def.angle = t.Rotation() * detail::RadiansPerDegree;
  // The record lives on the heap, so this address stays valid when its unique_ptr moves into or
  // within the vector.
  def.userData.pointer = reinterpret_cast<uintptr_t>(record.get());
  record->body = world_->world.CreateBody(&def);
  MarkSynced(*record);
  records_.push_back(std::move(record));
  return *records_.back();
}

// Destroys the record once nothing uses it, after which the reference passed in is dangling.
// Neighbours are woken first, while the body still has its contact list.
void PhysicsSystem::ReleaseIfUnused(detail::BodyRecord& record) {
  if (record.rigidbody || !record.colliders.empty()) return;
  WakeTouching(*record.body);
  world_->world.DestroyBody(record.body);
  std::erase_if(records_, [&](const auto& r) { return r.get() == &record; });
}

void PhysicsSystem::Attach(Rigidbody& rigidbody) {
  auto& record = Acquire(rigidbody.GetEntity());
  // The extra Rigidbody keeps a null record_, so detaching it later does nothing.
  if (record.rigidbody && record.rigidbody != &rigidbody) {
    ReportProgrammerError("entity '" + rigidbody.GetEntity().Name() + "' has a second Rigidbody; it is ignored");
    return;
  }
  record.rigidbody = &rigidbody;
  rigidbody.record_ = &record;
  // Must come before the velocities: a new body is static, Box2D ignores velocities set on static
  // bodies, and fixing the rotation resets the spin.
  ApplyBodySettings(record);
  const auto& s = rigidbody.state_;
  record.body->SetLinearVelocity(detail::ToB2(s.velocity));
  record.body->SetAngularVelocity(s.fixedRotation ? 0.f : s.angularVelocity * detail::RadiansPerDegree);
}

// Velocities are read before the record changes, because turning the body static would zero them.
// Remaining colliders keep the body, now static.
void PhysicsSystem::Detach(Rigidbody& rigidbody) {
  auto* record = rigidbody.record_;
  if (!record) return;
  // Kept so that a body switched off and on again moves on as it was.
  rigidbody.state_.velocity = detail::FromB2(record->body->GetLinearVelocity());
  rigidbody.state_.angularVelocity = record->body->GetAngularVelocity() / detail::RadiansPerDegree;
  record->rigidbody = nullptr;
  rigidbody.record_ = nullptr;
  if (record->colliders.empty()) {
    ReleaseIfUnused(*record);
  } else {
    ApplyBodySettings(*record);
  }
}

void PhysicsSystem::Attach(Collider& collider) {
  auto& record = Acquire(collider.GetEntity());
  collider.record_ = &record;
  record.colliders.push_back(&collider);
  // Stored as the baseline for SyncFromTransforms, which reshapes the fixture only when a later
  // result differs.
  collider.built_ = collider.ShapeAt(collider.GetTransform().LossyScale());
  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef def;
  def.shape = BuildShape(collider.built_, box, circle);
  def.density = 1.f;  // the Rigidbody's mass is spread over the shapes by area
  def.isSensor = collider.IsTrigger();
  def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
  collider.fixture_ = record.body->CreateFixture(&def);
  // Creating a fixture makes Box2D recompute the mass from area and density, so the Rigidbody's
  // own mass has to be applied again.
  ApplyMass(record);
}

void PhysicsSystem::Detach(Collider& collider) {
  auto* record = collider.record_;
  if (!record) return;
  // Done before the fixture is destroyed, since that removes the contacts through which the
  // neighbours are found.
  WakeTouching(*record->body);
  if (collider.fixture_) record->body->DestroyFixture(collider.fixture_);
  collider.fixture_ = nullptr;
  collider.record_ = nullptr;
  std::erase(record->colliders, &collider);
  if (!record->rigidbody && record->colliders.empty()) {
    ReleaseIfUnused(*record);
  } else {
    // Destroying a fixture also recomputes the body's mass from the shapes that are left.
    ApplyMass(*record);
  }
}

void PhysicsSystem::ApplyBodySettings(detail::BodyRecord& record) {
  b2Body& body = *record.body;
  // Changing the type or disabling the body drops its contacts, so the neighbours are woken while
  // they can still be reached.
  WakeTouching(body);
  if (const Rigidbody* rb = record.rigidbody) {
    const auto& s = rb->state_;
    body.SetType(ToB2(s.type));
    body.SetGravityScale(s.gravityScale);
    body.SetLinearDamping(s.linearDamping);
    body.SetAngularDamping(s.angularDamping);
    body.SetFixedRotation(s.fixedRotation);
    body.SetEnabled(s.simulated);
  } else {
    // Undoes what a former Rigidbody may have left behind: a body that was not simulated must
    // collide again as a static one.
    body.SetType(b2_staticBody);
    body.SetFixedRotation(false);
    body.SetEnabled(true);
  }
  ApplyMass(record);
}

void PhysicsSystem::ApplyMass(detail::BodyRecord& record) {
  b2Body& body = *record.body;
  // Static and kinematic bodies have no mass to set.
  if (body.GetType() != b2_dynamicBody) return;
  const float mass = record.rigidbody ? record.rigidbody->state_.mass : 1.f;
  // Recomputes mass, centre and inertia from the shapes at density 1, so the mass equals their
  // total area. A 2 by 3 box gives 6; for a wanted mass of 12 the inertia is doubled and the
  // centre stays.
  body.ResetMassData();
  b2MassData data;
  body.GetMassData(&data);
  if (data.mass > 0.f && body.GetFixtureList()) {
    // Inertia about the origin scales with density, as the mass does.
    data.I *= mass / data.mass;
    data.mass = mass;
  } else {
    // Without shapes there is no area to scale, so the mass sits at the origin with zero inertia.
    data = b2MassData{};
    data.mass = mass;
  }
  body.SetMassData(&data);
}

void PhysicsSystem::SyncFromTransforms() {
  for (auto& owned : records_) {
    auto& record = *owned;
    const auto& t = record.entity->GetTransform();
    bool reshaped = false;
    if (!record.colliders.empty()) {
      const Vec2 scale = t.LossyScale();
      for (auto* c : record.colliders) {
        auto shape = c->ShapeAt(scale);
        // Catches a changed size, radius, offset or scale alike, whoever changed it.
        if (!(shape == c->built_)) {
          Reshape(*c->fixture_, shape);
          c->built_ = shape;
          reshaped = true;
        }
        if (c->fixture_->IsSensor() != c->IsTrigger()) c->fixture_->SetSensor(c->IsTrigger());
      }
    }
    // Once per body, after all its shapes have changed, because the mass is shared among them.
    if (reshaped) ApplyMass(record);
    const Vec2 position = t.Position();
    const float rotation = t.Rotation();
    // A difference means something other than the last sync moved the entity or a parent, so the
    // body is placed there directly, keeping its velocity.
    if (position != record.syncedPosition || rotation != record.syncedRotation) {
      record.body->SetTransform(detail::ToB2(position), rotation * detail::RadiansPerDegree);
      if (record.body->GetType() != b2_staticBody) record.body->SetAwake(true);
      WakeTouching(*record.body);
      // Without this a static body would count as moved on each later step and keep waking its
      // neighbours.
      MarkSynced(record);
    } else if (reshaped) {
      // Refreshes the broad-phase bounds of the new shapes without moving the body.
      record.body->SetTransform(record.body->GetPosition(), record.body->GetAngle());
      WakeTouching(*record.body);
    }
  }
}

// Copies back only bodies that the step moved. Resting ones are skipped, so a parent's movement
// carries them along and the next SyncFromTransforms passes it on to Box2D.
void PhysicsSystem::SyncToTransforms() {
  std::vector<std::pair<int, detail::BodyRecord*>> moved;
  for (auto& owned : records_) {
    auto& record = *owned;
    const b2Body& body = *record.body;
    if (body.GetType() == b2_staticBody) continue;
    if (body.GetPosition() == record.syncedBodyPosition && body.GetAngle() == record.syncedBodyAngle) continue;
    moved.emplace_back(Depth(*record.entity), &record);
  }
  // Parents first, so a moved child is placed relative to its parent's new pose.
  std::stable_sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, record] : moved) {
    auto& t = record->entity->GetTransform();
    t.SetPosition(detail::FromB2(record->body->GetPosition()));
    t.SetRotation(record->body->GetAngle() / detail::RadiansPerDegree);
    // Keeps the pose just written from being taken for a gameplay move in the next step.
    MarkSynced(*record);
  }
}

void PhysicsSystem::DeliverContacts() {
  // Callbacks may raise new contact events (a body switched off); they wait for the next step.
  std::vector<detail::ContactEvent> events;
  // Swapping leaves the world's list empty and gives the loop a list of its own, which callbacks
  // cannot grow while it is being walked.
  events.swap(world_->pending);
  for (const auto& event : events) {
    // With a to the left of b the stored normal is (1, 0): a receives (-1, 0) and b receives (1,
    // 0), each pointing from the other toward itself.
    DeliverTo(event.a, event.b, event, -1.f);
    DeliverTo(event.b, event.a, event, 1.f);
  }
}

}  // namespace engine
