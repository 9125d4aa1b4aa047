#pragma once
#include <vector>

#include "engine/Core/Math.h"

namespace engine {

class Entity;

// Position, z-rotation (degrees, counter-clockwise) and scale of an entity.
// Local values are stored; world values are derived through the parent chain.
class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(owner) {}

  Vec2 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec2 p) { localPosition_ = p; }
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec2 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec2 s) { localScale_ = s; }

  Vec2 Position() const;
  void SetPosition(Vec2 world);
  float Rotation() const;
  void SetRotation(float worldDegrees);
  Vec2 LossyScale() const;

  Vec2 TransformPoint(Vec2 local) const;
  Vec2 InverseTransformPoint(Vec2 world) const;
  // The entity's local up axis in world space.
  Vec2 Up() const { return Vec2{0.f, 1.f}.Rotated(Rotation()); }
  void Translate(Vec2 worldDelta) { SetPosition(Position() + worldDelta); }
  void Rotate(float degrees) { localRotation_ += degrees; }

  Entity& GetEntity() const { return owner_; }
  Transform* Parent() const;
  std::size_t ChildCount() const;
  Transform& Child(std::size_t index) const;

 private:
  Entity& owner_;
  Vec2 localPosition_{};
  float localRotation_ = 0.f;
  Vec2 localScale_{1.f, 1.f};
};

}  // namespace engine
