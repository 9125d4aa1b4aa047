#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/EngineOwned.h"
#include "engine/Scene/Entity.h"

namespace engine {

// Owns every loaded entity and drives the components' lifecycle. The current
// Engine owns the world; Get() is a view onto it.
class World {
 public:
  static World& Get() { return detail::Owned<World>::Get(); }

  Entity& CreateEntity(std::string name, Entity* parent = nullptr);
  // Deferred to the end of the frame; the entity and its subtree compare as
  // absent at once and get no further updates.
  void Destroy(Entity& entity);
  void Destroy(Component& component);
  void Destroy(Entity* entity) {
    if (entity) Destroy(*entity);
  }
  // Keeps a root entity (and its subtree) through scene loads.
  void DontDestroyOnLoad(Entity& entity);
  bool IsPersistent(const Entity& entity) const;

  Entity* Find(const std::string& name, FindMode mode = FindMode::ActiveOnly) const;
  Entity* FindWithTag(const std::string& tag) const;
  std::vector<Entity*> FindAllWithTag(const std::string& tag) const;
  template <class T>
  T* FindObjectOfType(FindMode mode = FindMode::ActiveOnly) const {
    for (auto* c : components_) {
      if (auto* t = ComponentCast<T>(c); t && Visible(*c, mode)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(FindMode mode = FindMode::ActiveOnly) const {
    std::vector<T*> found;
    for (auto* c : components_) {
      if (auto* t = ComponentCast<T>(c); t && Visible(*c, mode)) found.push_back(t);
    }
    return found;
  }
  std::size_t EntityCount() const { return entities_.size(); }
  std::vector<Entity*> Roots() const;

  // While a batch is open, Awake and OnEnable wait until the whole batch
  // (a template instance, a scene) is built. An exception from one of them
  // leaves EndBatch; the components after it stay unawoken.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();
  // Closes a batch whose building failed: nothing waiting is awoken, so the
  // first error is the one reported.
  void AbandonBatch();

  // Frame phases, called by the Engine.
  void RunFixedUpdates();
  void RunStartsAndUpdates();
  void RunLateUpdates();
  void FlushDestroyed();
  // Destroys every entity not kept by DontDestroyOnLoad, at once.
  void DestroySceneEntities();
  void DestroyAll();
  void BroadcastFocus(bool focused);
  void BroadcastPause(bool paused);
  void BroadcastQuit();

 private:
  friend class Entity;
  friend class Component;
  bool Visible(const Component& c, FindMode mode) const;
  void Register(Component& component);
  void Activate(Component& component);
  void Deactivate(Component& component);
  void MarkDestroyed(Entity& entity);
  void DestroyNow(Entity& entity);

  std::vector<std::unique_ptr<Entity>> entities_;
  std::vector<Component*> components_;
  std::vector<Component*> pendingActivation_;
  std::vector<Entity*> doomedEntities_;
  std::vector<Component*> doomedComponents_;
  int batchDepth_ = 0;
  bool componentsDirty_ = false;
};

// Builds an entity tree inside one batch. Closing the outermost batch runs
// the waiting Awake calls, and an exception from one of them leaves the scope
// as any other would (a destructor that may throw); a scope left by an
// exception only abandons its batch.
class BatchScope {
 public:
  explicit BatchScope(World& world) : world_(world), exceptions_(std::uncaught_exceptions()) { world_.BeginBatch(); }
  ~BatchScope() noexcept(false) {
    if (std::uncaught_exceptions() > exceptions_) {
      world_.AbandonBatch();
    } else {
      world_.EndBatch();
    }
  }
  BatchScope(const BatchScope&) = delete;
  BatchScope& operator=(const BatchScope&) = delete;

 private:
  World& world_;
  int exceptions_;
};

}  // namespace engine
