/*
 * Declares the box and circle colliders and the link each one keeps to its Box2D fixture. Setters
 * only store values; PhysicsSystem compares them with what it last built and updates the fixture
 * before its next step.
 */
#pragma once
#include <string>

#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"

class b2Fixture;

namespace engine {

class Rigidbody;
namespace detail {
struct BodyRecord;
// A collider's shape in its body's frame, with the entity's scale applied.
struct ColliderShape {
  // Decides which of the size fields below counts.
  enum class Kind { Box, Circle } kind = Kind::Box;
  Vec2 center{};
  Vec2 halfSize{};  // box
  float radius = 0.f;  // circle
  // Lets the system detect a changed shape by exact comparison, so unchanged colliders cost no
  // rebuild.
  bool operator==(const ColliderShape&) const = default;
};
}  // namespace detail

// A shape on its entity. It belongs to the entity's Rigidbody when there is
// one; otherwise the entity holds it still as a static body.
class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset) { offset_ = offset; }
  Rigidbody* AttachedRigidbody() const;
  bool CompareTag(const std::string& tag) const;

 protected:
  Collider(Vec2 offset, bool isTrigger) : offset_(offset), isTrigger_(isTrigger) {}
  void OnEnable() override;
  void OnDisable() override;
  void LoadCommonFields(const nlohmann::json& fields, const char* typeName);
  // The kind must stay the same for a collider's whole life, because reshaping casts the existing
  // Box2D shape by it.
  virtual detail::ColliderShape ShapeAt(Vec2 lossyScale) const = 0;

 private:
  friend class PhysicsSystem;
  Vec2 offset_{};
  bool isTrigger_ = false;
  // Not owned. Set while attached and null otherwise; other colliders and the Rigidbody of the
  // entity share the same record.
  detail::BodyRecord* record_ = nullptr;
  // Owned by the Box2D body, which destroys it on Detach or together with the world.
  b2Fixture* fixture_ = nullptr;
  // The shape the fixture has now, against which the next ShapeAt result is compared.
  detail::ColliderShape built_{};
};

struct BoxColliderDef {
  Vec2 size{1.f, 1.f};
  Vec2 offset{};
  bool isTrigger = false;
};

class BoxCollider : public Collider {
 public:
  explicit BoxCollider(const BoxColliderDef& def = {}) : Collider(def.offset, def.isTrigger), size_(def.size) {}
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size) { size_ = size; }
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  detail::ColliderShape ShapeAt(Vec2 lossyScale) const override;

 private:
  Vec2 size_;
};

struct CircleColliderDef {
  float radius = 0.5f;
  Vec2 offset{};
  bool isTrigger = false;
};

class CircleCollider : public Collider {
 public:
  explicit CircleCollider(const CircleColliderDef& def = {})
      : Collider(def.offset, def.isTrigger), radius_(def.radius) {}
  float Radius() const { return radius_; }
  void SetRadius(float radius) { radius_ = radius; }
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  detail::ColliderShape ShapeAt(Vec2 lossyScale) const override;

 private:
  float radius_;
};

}  // namespace engine
