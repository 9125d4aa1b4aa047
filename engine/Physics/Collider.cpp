/*
 * Connects colliders to the physics world and turns their size, offset and scale into Box2D-ready
 * shapes. Enabling a collider attaches it to the current PhysicsSystem, and disabling or
 * destroying it detaches it. The system calls ShapeAt on attaching and again before each step, so
 * the shape functions only compute and change nothing.
 */
#include "engine/Physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/Core/Log.h"
#include "engine/Physics/PhysicsSystem.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Physics/detail/BodyRecord.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"

namespace engine {
namespace {
// Box2D cannot take shapes without area (a scale tween starting at zero).
constexpr float MinimumExtent = 0.001f;
}  // namespace

// A set record_ implies a living system, since the system's destructor clears it. The derived part
// is already gone here, so Detach must not call ShapeAt.
Collider::~Collider() {
  if (record_) PhysicsSystem::Current()->Detach(*this);
}

void Collider::OnEnable() {
  if (auto* system = PhysicsSystem::Current()) {
    system->Attach(*this);
  } else {
    ReportProgrammerError("collider on '" + GetEntity().Name() + "' needs a PhysicsSystem in the engine");
  }
}

void Collider::OnDisable() {
  if (record_) PhysicsSystem::Current()->Detach(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  // Before attaching there is no record, so the entity's own components are searched; the result
  // may be null.
  return record_ ? record_->rigidbody : GetEntity().GetComponent<Rigidbody>();
}

bool Collider::CompareTag(const std::string& tag) const { return GetEntity().CompareTag(tag); }

void Collider::LoadCommonFields(const nlohmann::json& fields, const char* typeName) {
  FieldReader reader(fields, typeName);
  reader.Read("offset", offset_);
  reader.Read("isTrigger", isTrigger_);
}

void BoxCollider::LoadFields(const nlohmann::json& fields) {
  LoadCommonFields(fields, "BoxCollider");
  FieldReader(fields, "BoxCollider").Read("size", size_);
  if (size_.x < 0.f || size_.y < 0.f) throw std::runtime_error("BoxCollider.size must not be negative");
}

detail::ColliderShape BoxCollider::ShapeAt(Vec2 lossyScale) const {
  detail::ColliderShape shape;
  shape.kind = detail::ColliderShape::Kind::Box;
  shape.center = Offset().Scaled(lossyScale);
  // A mirrored scale still gives a positive extent: size 2 at scale -3 has a half size of 3.
  shape.halfSize = {std::max(MinimumExtent, std::abs(size_.x * lossyScale.x) * 0.5f),
                    std::max(MinimumExtent, std::abs(size_.y * lossyScale.y) * 0.5f)};
  return shape;
}

void CircleCollider::LoadFields(const nlohmann::json& fields) {
  LoadCommonFields(fields, "CircleCollider");
  FieldReader(fields, "CircleCollider").Read("radius", radius_);
  if (radius_ < 0.f) throw std::runtime_error("CircleCollider.radius must not be negative");
}

detail::ColliderShape CircleCollider::ShapeAt(Vec2 lossyScale) const {
  detail::ColliderShape shape;
  shape.kind = detail::ColliderShape::Kind::Circle;
  shape.center = Offset().Scaled(lossyScale);
  // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 at scale (2, 3) becomes
  // 1.5.
  const float scale = std::max(std::abs(lossyScale.x), std::abs(lossyScale.y));
  shape.radius = std::max(MinimumExtent, std::abs(radius_) * scale);
  return shape;
}

}  // namespace engine
