#pragma once
#include "engine/Core/Math.h"

namespace engine {

class Collider;
class Entity;
class Rigidbody;

// What a component learns when its object starts or stops touching another.
// The pointers are valid for the duration of the callback.
struct Collision {
  Collider* collider = nullptr;     // the other object's collider
  Collider* ownCollider = nullptr;  // the collider of the object receiving the callback
  Vec2 point{};                     // world contact point (on enter; zero on exit)
  Vec2 normal{};                    // unit, from the other object toward this one (on enter)

  Entity& OtherEntity() const;
  Rigidbody* OtherRigidbody() const;
};

}  // namespace engine
