#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/Scene/Component.h"

namespace engine {

class Entity;

// Fades and gates a whole UI subtree: the alphas of nested groups multiply,
// and a subtree takes taps only while every group above it blocks raycasts
// (else taps pass through to what lies below) and reacts to them only while
// every group above it is interactable (else taps stop there unanswered).
class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

  // What the groups on an entity and its ancestors make of it.
  static float EffectiveAlpha(const Entity& entity);
  static bool EffectiveInteractable(const Entity& entity);
  static bool EffectiveBlocksRaycasts(const Entity& entity);

  void LoadFields(const nlohmann::json& fields) override;

 private:
  float alpha_ = 1.f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

// Clips the drawing and the taps of its descendants to its rectangle (the
// viewport of a scroll view).
class RectMask : public Component {};

}  // namespace engine
