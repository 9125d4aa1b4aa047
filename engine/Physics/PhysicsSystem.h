#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/App/Engine.h"
#include "engine/Core/Math.h"

namespace engine {

class Collider;
class Entity;
class Rigidbody;
class Settings;
namespace detail {
struct BodyRecord;
struct PhysicsWorld;
}  // namespace detail

struct PhysicsDef {
  Vec2 gravity{0.f, -9.81f};
  int velocityIterations = 8;
  int positionIterations = 3;

  // The defaults with "physics.gravity" ([x, y]) and the iteration counts taken from settings.
  static PhysicsDef FromSettings(const Settings& settings);
};

// The 2D simulation of every Rigidbody and collider. Each fixed step it
// moves bodies to transforms that changed, steps, writes moved bodies back to
// their transforms, then delivers the step's contact callbacks.
class PhysicsSystem final : public FrameSystem {
 public:
  explicit PhysicsSystem(const PhysicsDef& def = {});
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The running one, or null when none was added to the engine.
  static PhysicsSystem* Current();
  // Makes the physics component types known to templates; the constructor calls it.
  static void RegisterComponents();

  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);
  // True only inside the solver; no component code runs then.
  bool IsStepping() const;
  std::size_t BodyCount() const;

  void FixedStep(float dt) override;

 private:
  friend class Rigidbody;
  friend class Collider;
  void Attach(Rigidbody& rigidbody);
  void Detach(Rigidbody& rigidbody);
  void Attach(Collider& collider);
  void Detach(Collider& collider);
  // Pushes the Rigidbody's settings (or the static defaults) into the body.
  void ApplyBodySettings(detail::BodyRecord& record);
  void ApplyMass(detail::BodyRecord& record);
  detail::BodyRecord& Acquire(Entity& entity);
  void ReleaseIfUnused(detail::BodyRecord& record);
  void SyncFromTransforms();
  void SyncToTransforms();
  void DeliverContacts();

  std::unique_ptr<detail::PhysicsWorld> world_;
  std::vector<std::unique_ptr<detail::BodyRecord>> records_;
};

}  // namespace engine
