/*
 * Connects a component to its entity's World: enabling and disabling go through the World's
 * activation calls, and delayed calls carry a token that CancelInvoke renews.
 */
#include "engine/Scene/Component.h"

#include <nlohmann/json.hpp>

#include "engine/Scene/Entity.h"
#include "engine/Scene/World.h"

namespace engine {

Transform& Component::GetTransform() const { return entity_->GetTransform(); }
World& Component::GetWorld() const { return entity_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (IsDestroyed() || !entity_) return;
  if (enabled) {
    // Under an inactive entity only the flag changes here; PropagateActivation calls Activate once
    // the entity becomes active.
    if (entity_->ActiveInHierarchy()) GetWorld().Activate(*this);
  } else {
    GetWorld().Deactivate(*this);
  }
}

bool Component::IsActiveAndEnabled() const { return life_.Alive() && enabledCalled_; }

void Component::LoadFields(const nlohmann::json& /*fields*/) {}

void Component::Invoke(std::function<void()> call, double seconds) {
  DelayedCall(seconds, std::move(call), invokes_.Token(), Clock::Game);
}

void Component::CancelInvoke() { invokes_.Renew(); }

}  // namespace engine
