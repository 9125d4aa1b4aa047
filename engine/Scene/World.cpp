/*
 * Owns the entities and takes their components from Awake to OnDestroy. Activate wakes a component
 * at once, or when the outermost batch closes; the Run methods then call Start and the frame hooks
 * on active components. Destroy only marks and queues, and FlushDestroyed later runs the exit
 * hooks and frees the memory. Raw pointers in `components_` therefore stay usable between flushes,
 * which the frame passes rely on.
 */
#include "engine/Scene/World.h"

#include <algorithm>

#include "engine/Core/Log.h"

namespace engine {

Entity& World::CreateEntity(std::string name, Entity* parent) {
  // Each entity has its own allocation, so the returned reference survives later growth of the
  // vector.
  entities_.push_back(std::make_unique<Entity>(*this, std::move(name)));
  Entity& entity = *entities_.back();
  if (parent) entity.SetParent(parent, Entity::Placement::KeepLocal);
  return entity;
}

void World::Register(Component& component) { components_.push_back(&component); }

// Runs Awake at most once and OnEnable once per enabled spell. A component on an inactive entity
// is left alone until Activate is called again with the entity active.
void World::Activate(Component& c) {
  if (c.IsDestroyed()) return;
  if (batchDepth_ > 0) {
    // A component may be queued twice: the `awoken_` and `enabledCalled_` flags turn the second
    // activation into a no-op.
    pendingActivation_.push_back(&c);
    return;
  }
  if (!c.entity_->ActiveInHierarchy()) return;
  if (!c.awoken_) {
    // Set before the call, so an Activate that Awake itself causes cannot run Awake again.
    c.awoken_ = true;
    c.Awake();
    // Awake may have deactivated or destroyed its own entity.
    if (c.IsDestroyed() || !c.entity_->ActiveInHierarchy()) return;
  }
  if (c.enabled_ && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    c.OnEnable();
  }
}

void World::Deactivate(Component& c) {
  // OnDisable answers only an OnEnable that ran, so a component that was never enabled gets
  // neither.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
}

void World::EndBatch() {
  if (--batchDepth_ > 0) return;
  // Activation may open new batches (templates made in Awake); take turns.
  while (!pendingActivation_.empty()) {
    // The list is moved out because a batch opened in Awake queues into the member and drains it
    // when it closes; pushing into the list being walked would invalidate the loop.
    auto pending = std::move(pendingActivation_);
    pendingActivation_.clear();
    for (auto* c : pending) Activate(*c);
  }
}

void World::AbandonBatch() {
  // A failed inner batch leaves the queue alone: if the outer one carries on, its other components
  // still wake, and Activate skips the destroyed ones.
  if (--batchDepth_ > 0) return;
  pendingActivation_.clear();
}

void World::Destroy(Entity& entity) {
  if (entity.IsDestroyed()) return;
  MarkDestroyed(entity);
  doomedEntities_.push_back(&entity);
}

void World::Destroy(Component& component) {
  if (component.IsDestroyed()) return;
  // Handles go absent and the running routines and invokes stop now; OnDisable and OnDestroy wait
  // for the flush.
  component.life_.Kill();
  component.routines_.Cancel();
  component.invokes_.Cancel();
  doomedComponents_.push_back(&component);
}

void World::MarkDestroyed(Entity& entity) {
  entity.life_.Kill();
  for (auto& c : entity.components_) {
    c->life_.Kill();
    c->routines_.Cancel();
    c->invokes_.Cancel();
  }
  for (auto* child : entity.children_) {
    // A child already destroyed was marked together with its own subtree, so it can be skipped.
    if (!child->IsDestroyed()) MarkDestroyed(*child);
  }
}

namespace {
// Children before parents: the lifecycle order on exit is bottom-up.
void CollectBottomUp(Entity& entity, std::vector<Entity*>& out) {
  for (auto* child : entity.Children()) CollectBottomUp(*child, out);
  out.push_back(&entity);
}
}  // namespace

void World::FlushDestroyed() {
  for (int pass = 0; pass < 16 && (!doomedEntities_.empty() || !doomedComponents_.empty()); ++pass) {
    auto doomedComponents = std::move(doomedComponents_);
    doomedComponents_.clear();
    auto roots = std::move(doomedEntities_);
    doomedEntities_.clear();

    std::vector<Entity*> order;
    // For A with child B, which has child C, the order is C, B, A.
    for (auto* root : roots) CollectBottomUp(*root, order);

    // Hooks first, while everything is still in memory.
    auto finish = [](Component& c) {
      // OnDisable comes before OnDestroy and only if OnEnable ran; a component that never woke
      // gets no OnDestroy.
      if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
      }
      if (c.awoken_) c.OnDestroy();
    };
    for (auto* c : doomedComponents) finish(*c);
    for (auto* e : order) {
      for (auto& c : e->components_) finish(*c);
    }

    // Drop component pointers while their memory is still valid.
    std::erase_if(components_, [](Component* c) { return c->IsDestroyed(); });
    std::erase_if(pendingActivation_, [](Component* c) { return c->IsDestroyed(); });
    // Erasing the owning pointer frees the component. This goes through `entity_`, so it has to
    // come before the entities themselves are erased.
    for (auto* c : doomedComponents) {
      auto& list = c->entity_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    for (auto* root : roots) {
      // A surviving parent would otherwise keep a dangling pointer to the freed child.
      if (root->parent_ && !root->parent_->IsDestroyed()) std::erase(root->parent_->children_, root);
    }
    std::erase_if(entities_, [](const std::unique_ptr<Entity>& e) { return e->IsDestroyed(); });
  }
}

void World::DontDestroyOnLoad(Entity& entity) {
  Entity* root = &entity;
  while (root->parent_) root = root->parent_;
  // The mark goes on the root because scene loads judge only roots: calling this for a child keeps
  // its whole tree.
  root->persistent_ = true;
}

bool World::IsPersistent(const Entity& entity) const {
  // Read from the current root, so an entity moved under a persistent root counts as persistent
  // too.
  const Entity* root = &entity;
  while (root->parent_) root = root->parent_;
  return root->persistent_;
}

void World::DestroySceneEntities() {
  // Roots returns a copy, and Destroy leaves `entities_` unchanged until the flush.
  for (auto* root : Roots()) {
    if (!root->persistent_) Destroy(*root);
  }
  FlushDestroyed();
}

void World::DestroyAll() {
  for (auto* root : Roots()) Destroy(*root);
  FlushDestroyed();
  entities_.clear();
  components_.clear();
  pendingActivation_.clear();
  batchDepth_ = 0;
}

std::vector<Entity*> World::Roots() const {
  std::vector<Entity*> roots;
  for (auto& e : entities_) {
    if (!e->parent_ && !e->IsDestroyed()) roots.push_back(e.get());
  }
  return roots;
}

bool World::Visible(const Component& c, FindMode mode) const {
  if (c.IsDestroyed()) return false;
  return mode == FindMode::IncludeInactive || c.entity_->ActiveInHierarchy();
}

Entity* World::Find(const std::string& name, FindMode mode) const {
  // Entities stand in creation order, so among equal names the oldest match wins.
  for (auto& e : entities_) {
    if (e->IsDestroyed() || e->name_ != name) continue;
    if (mode == FindMode::IncludeInactive || e->ActiveInHierarchy()) return e.get();
  }
  return nullptr;
}

Entity* World::FindWithTag(const std::string& tag) const {
  for (auto& e : entities_) {
    if (!e->IsDestroyed() && e->tag_ == tag && e->ActiveInHierarchy()) return e.get();
  }
  return nullptr;
}

std::vector<Entity*> World::FindAllWithTag(const std::string& tag) const {
  std::vector<Entity*> found;
  for (auto& e : entities_) {
    if (!e->IsDestroyed() && e->tag_ == tag && e->ActiveInHierarchy()) found.push_back(e.get());
  }
  return found;
}

void World::RunFixedUpdates() {
  // The count is fixed and the vector indexed because a hook may add components, which can
  // reallocate it. FlushDestroyed must not run inside a pass, since it would shrink the vector
  // below the count.
  const auto count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto* c = components_[i];
    // Until its Start has run, a component gets no FixedUpdate, even if it is already enabled.
    if (c->started_ && c->IsActiveAndEnabled()) c->FixedUpdate();
  }
}

void World::RunStartsAndUpdates() {
  // Components made during this pass start next frame, as on the device.
  const auto count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto* c = components_[i];
    if (!c->started_ && c->IsActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    }
  }
  // A separate loop, so that every Start of this pass is over before the first Update. A component
  // disabled by one of those Starts is skipped.
  for (std::size_t i = 0; i < count; ++i) {
    auto* c = components_[i];
    if (c->started_ && c->IsActiveAndEnabled()) c->Update();
  }
}

void World::RunLateUpdates() {
  const auto count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto* c = components_[i];
    // A component created during Update has not started yet, so its first LateUpdate comes after
    // its Start in a later frame.
    if (c->started_ && c->IsActiveAndEnabled()) c->LateUpdate();
  }
}

namespace {
// Unlike the frame passes this does not ask for `started_`, so focus, pause and quit also reach
// components still waiting for Start.
template <class Fn>
void ForEachActive(const std::vector<Component*>& components, Fn fn) {
  const auto count = components.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (components[i]->IsActiveAndEnabled()) fn(*components[i]);
  }
}
}  // namespace

void World::BroadcastFocus(bool focused) {
  ForEachActive(components_, [&](Component& c) { ComponentEvents::ApplicationFocus(c, focused); });
}
void World::BroadcastPause(bool paused) {
  ForEachActive(components_, [&](Component& c) { ComponentEvents::ApplicationPause(c, paused); });
}
void World::BroadcastQuit() {
  ForEachActive(components_, [](Component& c) { ComponentEvents::ApplicationQuit(c); });
}

}  // namespace engine
