#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/Scene/Ref.h"
#include "engine/Tasks/Scheduler.h"

namespace engine {

class Entity;
class Transform;
class World;
struct Collision;
class Collider;

// Behaviour attached to an entity. The World calls the lifecycle hooks in the
// order written down in engine/README.md.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Entity& GetEntity() const { return *entity_; }
  Transform& GetTransform() const;
  World& GetWorld() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return !life_.Alive(); }
  const LifeToken& Life() const { return life_; }

  // Designer fields from a template; unknown keys are ignored.
  virtual void LoadFields(const nlohmann::json& fields);

  // Starts a routine owned by this component: it stops (TaskCancelled at its
  // next wait) when the component is destroyed, its entity deactivated, or
  // StopAllRoutines is called.
  template <class Factory>
  void StartRoutine(Factory&& factory) {
    RunWithCancellation(routines_.Token(), std::forward<Factory>(factory)).Forget();
  }
  void StopAllRoutines() { routines_.Renew(); }
  CancellationToken RoutineToken() const { return routines_.Token(); }

  // Calls `call` after `seconds` of game time unless this component is gone by then.
  void Invoke(std::function<void()> call, double seconds);
  void CancelInvoke();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Physics callbacks arrive after the step, never from inside it.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 private:
  friend class World;
  friend class Entity;
  friend class ComponentEvents;
  Entity* entity_ = nullptr;
  LifeToken life_;
  CancellationSource routines_;
  CancellationSource invokes_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
};

// A weak handle to a component of a concrete type.
template <class T>
Ref<T> MakeRef(T* component) {
  return component ? Ref<T>(component, component->Life()) : Ref<T>();
}

// Entry point for engine systems (physics, input) that deliver events to components.
class ComponentEvents {
 public:
  static void CollisionEnter(Component& c, const Collision& collision) { c.OnCollisionEnter(collision); }
  static void CollisionExit(Component& c, const Collision& collision) { c.OnCollisionExit(collision); }
  static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
  static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
  static void ApplicationFocus(Component& c, bool focused) { c.OnApplicationFocus(focused); }
  static void ApplicationPause(Component& c, bool paused) { c.OnApplicationPause(paused); }
  static void ApplicationQuit(Component& c) { c.OnApplicationQuit(); }
};

}  // namespace engine
