/*
 * Works out what the canvas groups on an entity and its ancestors do to it. The three Effective
 * methods share one walk up the parents, combining alphas by product and flags by logical and, so
 * with no active group the result is 1 or true.
 */
#include "engine/UI/CanvasGroup.h"

#include <algorithm>

#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"

namespace engine {
namespace {

template <class Fn>
void ForEachGroupAbove(const Entity& entity, Fn fn) {
  // Buttons ask every frame: no list of groups is built.
  for (const Entity* e = &entity; e; e = e->Parent()) {
    for (auto& c : e->Components()) {
      auto* group = ComponentCast<CanvasGroup>(c.get());
      // Disabled or inactive groups are passed over as if absent.
      if (group && group->IsActiveAndEnabled()) fn(*group);
    }
  }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.f, 1.f); }

float CanvasGroup::EffectiveAlpha(const Entity& entity) {
  float alpha = 1.f;
  // Nested alphas of 0.5 and 0.5 give 0.25.
  ForEachGroupAbove(entity, [&](const CanvasGroup& g) { alpha *= g.alpha_; });
  return alpha;
}

bool CanvasGroup::EffectiveInteractable(const Entity& entity) {
  bool interactable = true;
  ForEachGroupAbove(entity, [&](const CanvasGroup& g) { interactable = interactable && g.interactable_; });
  return interactable;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const Entity& entity) {
  bool blocks = true;
  ForEachGroupAbove(entity, [&](const CanvasGroup& g) { blocks = blocks && g.blocksRaycasts_; });
  return blocks;
}

void CanvasGroup::LoadFields(const nlohmann::json& fields) {
  FieldReader reader(fields, "CanvasGroup");
  float alpha = alpha_;
  reader.Read("alpha", alpha);
  // The loaded value goes through the setter for its clamp: 1.5 becomes 1.
  SetAlpha(alpha);
  reader.Read("interactable", interactable_);
  reader.Read("blocksRaycasts", blocksRaycasts_);
}

}  // namespace engine
