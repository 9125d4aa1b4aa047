#pragma once
#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"

namespace engine {

namespace detail {
struct BodyRecord;
}

enum class BodyType { Dynamic, Kinematic, Static };

struct RigidbodyDef {
  BodyType type = BodyType::Dynamic;
  float gravityScale = 1.f;
  float mass = 1.f;  // whatever the colliders' sizes
  float linearDamping = 0.f;
  float angularDamping = 0.f;
  Vec2 velocity{};
  float angularVelocity = 0.f;  // degrees per second, counter-clockwise
  bool fixedRotation = false;
  bool simulated = true;  // false: no motion, no contacts
};

// A simulated body for its entity's colliders. Values set before the body
// exists (in Awake, in a disabled template) apply when it is created.
class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  explicit Rigidbody(const RigidbodyDef& def) : state_(def) {}
  ~Rigidbody() override;

  BodyType Type() const { return state_.type; }
  void SetBodyType(BodyType type);
  float GravityScale() const { return state_.gravityScale; }
  void SetGravityScale(float scale);
  float Mass() const { return state_.mass; }
  void SetMass(float mass);
  void SetLinearDamping(float damping);
  void SetAngularDamping(float damping);
  bool FixedRotation() const { return state_.fixedRotation; }
  void SetFixedRotation(bool fixed);
  bool Simulated() const { return state_.simulated; }
  void SetSimulated(bool simulated);

  Vec2 Velocity() const;
  void SetVelocity(Vec2 velocity);
  float AngularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  // At the centre of mass; only dynamic bodies respond.
  void ApplyImpulse(Vec2 impulse);

  // The body's world pose; the transform's when there is no body yet.
  Vec2 Position() const;
  float Rotation() const;

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  RigidbodyDef state_;
  detail::BodyRecord* record_ = nullptr;
};

}  // namespace engine
