/*
 * Derives world values by walking up the parent chain on each call. Nothing is cached, so moving a
 * parent shows in its children at once, and the world setters store a local value that fits the
 * parent's present pose.
 */
#include "engine/Scene/Transform.h"

#include "engine/Scene/Entity.h"

namespace engine {

Transform* Transform::Parent() const {
  auto* parent = owner_.Parent();
  return parent ? &parent->GetTransform() : nullptr;
}

std::size_t Transform::ChildCount() const { return owner_.Children().size(); }
Transform& Transform::Child(std::size_t index) const { return owner_.Children().at(index)->GetTransform(); }

Vec2 Transform::Position() const {
  auto* parent = Parent();
  return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec2 world) {
  auto* parent = Parent();
  localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
}

float Transform::Rotation() const {
  auto* parent = Parent();
  return parent ? parent->Rotation() + localRotation_ : localRotation_;
}

// Under a parent at 30 degrees, asking for 90 stores 60; angles are not wrapped.
void Transform::SetRotation(float worldDegrees) {
  auto* parent = Parent();
  localRotation_ = parent ? worldDegrees - parent->Rotation() : worldDegrees;
}

Vec2 Transform::LossyScale() const {
  auto* parent = Parent();
  return parent ? parent->LossyScale().Scaled(localScale_) : localScale_;
}

Vec2 Transform::TransformPoint(Vec2 local) const {
  return Position() + local.Scaled(LossyScale()).Rotated(Rotation());
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
  Vec2 p = (world - Position()).Rotated(-Rotation());
  Vec2 s = LossyScale();
  // An axis scaled to zero cannot be inverted, so it gives 0 instead of dividing by zero.
  return {s.x != 0.f ? p.x / s.x : 0.f, s.y != 0.f ? p.y / s.y : 0.f};
}

}  // namespace engine
