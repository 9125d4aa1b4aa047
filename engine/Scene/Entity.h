/*
 * Holds one node of the scene tree and the typed searches over its components. The searches test
 * components in attachment order through ComponentCast, skip destroyed ones, and either stop at
 * the first match or collect them all; the child versions recurse through children_, the parent
 * version climbs parent_. Adding a component goes through Attach, which stores it before the World
 * hears of it.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene/Component.h"
#include "engine/Scene/ComponentCast.h"
#include "engine/Scene/Ref.h"
#include "engine/Scene/Transform.h"

namespace engine {

class World;

// Whether a search sees inactive entities.
enum class FindMode { ActiveOnly, IncludeInactive };

// A named node of the scene tree with a transform and components. The World
// owns entities; an entity owns its components.
class Entity {
 public:
  Entity(World& world, std::string name);
  ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyed() const { return !life_.Alive(); }

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  World& GetWorld() const { return world_; }

  Entity* Parent() const { return parent_; }
  const std::vector<Entity*>& Children() const { return children_; }
  // Re-parents; with KeepWorld the world position, rotation and scale stay.
  enum class Placement { KeepWorld, KeepLocal };
  // A null parent makes this entity a root. A parent that is this entity or one of its descendants
  // is reported as an error and nothing changes. KeepLocal leaves the transform's own values
  // alone.
  void SetParent(Entity* parent, Placement placement = Placement::KeepWorld);
  Entity* FindChild(const std::string& name) const;  // direct children, then deeper
  // Place among the parent's children; later siblings are drawn above earlier ones.
  std::size_t SiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsLastSibling();

  // T's constructor runs before Attach sets entity_, so it must not call GetEntity, GetTransform
  // or GetWorld. The reference outlives the move because only the owning pointer changes hands.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyed()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (auto& c : components_) {
      if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyed()) found.push_back(t);
    }
    return found;
  }
  // This entity first, then its descendants depth-first.
  template <class T>
  T* GetComponentInChildren(FindMode mode = FindMode::ActiveOnly) const {
    // An inactive entity ends the search of its whole branch, as nothing below it can be active.
    if (mode == FindMode::ActiveOnly && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : children_) {
      if (auto* t = child->GetComponentInChildren<T>(mode)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(FindMode mode = FindMode::ActiveOnly) const {
    std::vector<T*> found;
    CollectInChildren(found, mode);
    return found;
  }
  // Starts at this entity itself and ignores active state, so it can return a component of an
  // inactive ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (const Entity* e = this; e; e = e->parent_) {
      if (auto* t = e->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  Ref<Entity> MakeRef() { return Ref<Entity>(this, life_); }
  const LifeToken& Life() const { return life_; }

 private:
  friend class World;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, FindMode mode) const {
    if (mode == FindMode::ActiveOnly && !ActiveInHierarchy()) return;
    auto mine = GetComponents<T>();
    out.insert(out.end(), mine.begin(), mine.end());
    for (auto* child : children_) child->CollectInChildren(out, mode);
  }
  void Attach(std::unique_ptr<Component> component);
  void PropagateActivation(bool nowActive);

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  Entity* parent_ = nullptr;
  // The other side of parent_: SetParent updates both, and the order here is the sibling order.
  std::vector<Entity*> children_;
  // Declared after transform_ and so destroyed before it: component destructors run while the
  // entity's name and transform still exist.
  std::vector<std::unique_ptr<Component>> components_;
  LifeToken life_;
  bool activeSelf_ = true;
  bool persistent_ = false;
};

}  // namespace engine
