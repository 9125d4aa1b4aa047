/*
 * Keeps a body's settings in state_, which exists with or without a simulated body, and mirrors
 * them into Box2D while record_ is set. Enabling attaches to the PhysicsSystem; disabling or
 * destruction detaches. Setters write state_ first, then forward the value, directly or through
 * the system when several body properties depend on it. Velocity and pose getters prefer the live
 * body, whose values the solver changes. Angles are degrees here and radians in Box2D.
 */
#include "engine/Physics/Rigidbody.h"

#include <stdexcept>

#include "engine/Core/Log.h"
#include "engine/Physics/PhysicsSystem.h"
#include "engine/Physics/detail/BodyRecord.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"

namespace engine {

using detail::FromB2;
using detail::RadiansPerDegree;
using detail::ToB2;

// Covers destruction while still attached, so the system keeps no pointer to a dead component. A
// set record_ implies a running PhysicsSystem, which is why Current() is used unchecked.
Rigidbody::~Rigidbody() {
  if (record_) PhysicsSystem::Current()->Detach(*this);
}

void Rigidbody::OnEnable() {
  if (auto* system = PhysicsSystem::Current()) {
    system->Attach(*this);
  } else {
    ReportProgrammerError("Rigidbody on '" + GetEntity().Name() + "' needs a PhysicsSystem in the engine");
  }
}

void Rigidbody::OnDisable() {
  if (record_) PhysicsSystem::Current()->Detach(*this);
}

void Rigidbody::SetBodyType(BodyType type) {
  state_.type = type;
  if (record_) PhysicsSystem::Current()->ApplyBodySettings(*record_);
}

void Rigidbody::SetGravityScale(float scale) {
  state_.gravityScale = scale;
  if (record_) record_->body->SetGravityScale(scale);
}

void Rigidbody::SetMass(float mass) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  if (!(mass > 0.f)) {
    ReportProgrammerError("Rigidbody mass must be positive, not " + std::to_string(mass));
    return;
  }
  state_.mass = mass;
  if (record_) PhysicsSystem::Current()->ApplyMass(*record_);
}

void Rigidbody::SetLinearDamping(float damping) {
  state_.linearDamping = damping;
  if (record_) record_->body->SetLinearDamping(damping);
}

void Rigidbody::SetAngularDamping(float damping) {
  state_.angularDamping = damping;
  if (record_) record_->body->SetAngularDamping(damping);
}

void Rigidbody::SetFixedRotation(bool fixed) {
  state_.fixedRotation = fixed;
  // Clears the stored spin too, so that releasing the rotation later does not bring an old value
  // back.
  if (fixed) state_.angularVelocity = 0.f;
  if (record_) {
    record_->body->SetFixedRotation(fixed);
    // Box2D recomputes the mass from the fixtures when fixed rotation changes, so the configured
    // mass has to be applied again afterwards.
    PhysicsSystem::Current()->ApplyMass(*record_);
  }
}

void Rigidbody::SetSimulated(bool simulated) {
  state_.simulated = simulated;
  if (record_) PhysicsSystem::Current()->ApplyBodySettings(*record_);
}

Vec2 Rigidbody::Velocity() const { return record_ ? FromB2(record_->body->GetLinearVelocity()) : state_.velocity; }

void Rigidbody::SetVelocity(Vec2 velocity) {
  state_.velocity = velocity;
  if (record_) record_->body->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody::AngularVelocity() const {
  return record_ ? record_->body->GetAngularVelocity() / RadiansPerDegree : state_.angularVelocity;
}

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
  // A body with fixed rotation does not turn, however it is told to.
  state_.angularVelocity = state_.fixedRotation ? 0.f : degreesPerSecond;
  if (record_) record_->body->SetAngularVelocity(state_.angularVelocity * RadiansPerDegree);
}

void Rigidbody::ApplyImpulse(Vec2 impulse) {
  if (record_) {
    // The flag wakes a sleeping body, which would otherwise ignore the impulse.
    record_->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
  } else if (state_.type == BodyType::Dynamic) {
    // Without a body the impulse becomes stored velocity: (4, 0) on mass 2 adds (2, 0).
    state_.velocity += impulse / state_.mass;
  }
}

Vec2 Rigidbody::Position() const {
  return record_ ? FromB2(record_->body->GetPosition()) : GetTransform().Position();
}

float Rigidbody::Rotation() const {
  return record_ ? record_->body->GetAngle() / RadiansPerDegree : GetTransform().Rotation();
}

void Rigidbody::LoadFields(const nlohmann::json& fields) {
  FieldReader reader(fields, "Rigidbody");
  reader.ReadEnum("bodyType", state_.type,
                  {{"Dynamic", BodyType::Dynamic}, {"Kinematic", BodyType::Kinematic}, {"Static", BodyType::Static}});
  reader.Read("gravityScale", state_.gravityScale);
  reader.Read("mass", state_.mass);
  reader.Read("linearDamping", state_.linearDamping);
  reader.Read("angularDamping", state_.angularDamping);
  reader.Read("velocity", state_.velocity);
  reader.Read("angularVelocity", state_.angularVelocity);
  reader.Read("fixedRotation", state_.fixedRotation);
  reader.Read("simulated", state_.simulated);
  if (!(state_.mass > 0.f)) throw std::runtime_error("Rigidbody.mass must be positive");
  if (state_.fixedRotation) state_.angularVelocity = 0.f;
  if (record_) {
    // Settings go first because Box2D ignores velocities set on a static body; one changing from
    // Static to Dynamic would lose them in the other order.
    PhysicsSystem::Current()->ApplyBodySettings(*record_);
    SetVelocity(state_.velocity);
    SetAngularVelocity(state_.angularVelocity);
  }
}

}  // namespace engine
