/*
 * Keeps the entity tree and tells the World when a component's activation changes. An entity
 * counts as active only if its own flag and those of all its ancestors are set, so SetActive and
 * SetParent compare that result before and after their change and walk the subtree only when it
 * flipped. A newly attached component also goes through World::Activate, provided its entity is
 * active.
 */
#include "engine/Scene/Entity.h"

#include <algorithm>

#include "engine/Core/Log.h"
#include "engine/Scene/World.h"

namespace engine {

Entity::Entity(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

Entity::~Entity() = default;

bool Entity::ActiveInHierarchy() const {
  for (const Entity* e = this; e; e = e->parent_) {
    if (!e->activeSelf_) return false;
  }
  return true;
}

void Entity::SetActive(bool active) {
  if (activeSelf_ == active || IsDestroyed()) return;
  bool was = ActiveInHierarchy();
  activeSelf_ = active;
  bool now = ActiveInHierarchy();
  // Under an inactive parent both are false, so only the flag changes and no component is
  // notified.
  if (was != now) PropagateActivation(now);
}

void Entity::PropagateActivation(bool nowActive) {
  for (auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (nowActive) {
      world_.Activate(*c);
    } else {
      world_.Deactivate(*c);
      // Routines stop with their entity, as they would on the device.
      c->StopAllRoutines();
    }
  }
  for (auto* child : children_) {
    // A child switched off by its own flag was inactive before and stays so, hence its whole
    // subtree is skipped.
    if (child->activeSelf_) child->PropagateActivation(nowActive);
  }
}

void Entity::SetParent(Entity* parent, Placement placement) {
  if (parent == parent_) return;
  for (Entity* p = parent; p; p = p->parent_) {
    if (p == this) {
      ReportProgrammerError("SetParent would make an entity its own ancestor: " + name_);
      return;
    }
  }
  bool wasActive = ActiveInHierarchy();
  Vec2 position = transform_.Position();
  float rotation = transform_.Rotation();
  Vec2 scale = transform_.LossyScale();

  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);

  if (placement == Placement::KeepWorld) {
    Vec2 parentScale = parent_ ? parent_->transform_.LossyScale() : Vec2{1.f, 1.f};
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
    // A world scale of 6 under a parent scale of 2 gives a local scale of 3; a zero parent axis
    // takes the world value undivided.
    transform_.SetLocalScale({parentScale.x != 0.f ? scale.x / parentScale.x : scale.x,
                              parentScale.y != 0.f ? scale.y / parentScale.y : scale.y});
  }
  bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive) PropagateActivation(nowActive);
}

Entity* Entity::FindChild(const std::string& name) const {
  for (auto* child : children_) {
    if (child->name_ == name && !child->IsDestroyed()) return child;
  }
  for (auto* child : children_) {
    if (auto* found = child->FindChild(name)) return found;
  }
  return nullptr;
}

std::size_t Entity::SiblingIndex() const {
  if (!parent_) return 0;
  auto& siblings = parent_->children_;
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Entity::SetSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  // Clamped after the removal: moving A in [A, B, C] to index 3 leaves [B, C], so the index
  // becomes 2 and A goes last.
  index = std::min(index, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Entity::SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->children_.size() : 0); }

void Entity::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Set before Register and Activate, because GetEntity and GetWorld dereference entity_ without a
  // check.
  c.entity_ = this;
  components_.push_back(std::move(component));
  world_.Register(c);
  if (ActiveInHierarchy()) world_.Activate(c);
}

}  // namespace engine
