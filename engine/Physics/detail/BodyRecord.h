#pragma once
#include <box2d/box2d.h>

#include <numbers>
#include <vector>

#include "engine/Core/Math.h"

namespace engine {
class Collider;
class Entity;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

// The one b2Body of an entity that has a Rigidbody or colliders.
struct BodyRecord {
  Entity* entity = nullptr;
  b2Body* body = nullptr;
  Rigidbody* rigidbody = nullptr;    // the enabled Rigidbody on the entity
  std::vector<Collider*> colliders;  // the enabled colliders on the entity
  // Poses after the last sync: a transform that differs was moved by someone
  // (code, a tween, its parent); a body that differs was moved by the solver.
  Vec2 syncedPosition{};
  float syncedRotation = 0.f;
  b2Vec2 syncedBodyPosition{0.f, 0.f};
  float syncedBodyAngle = 0.f;
};

constexpr float RadiansPerDegree = std::numbers::pi_v<float> / 180.f;
inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

}  // namespace engine::detail
