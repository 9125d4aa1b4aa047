#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"
#include "engine/UI/RectTransform.h"

namespace engine {

class Canvas;
class Painter;

// What the tree above a graphic does to its drawing.
struct UiDrawState {
  float alpha = 1.f;  // the canvas groups' alphas multiplied
  // The graphic's Rect() as the walk laid it out this frame, so drawing
  // need not climb to the canvas for it again.
  UiRect localRect;
};

// Something drawn in a UI rectangle (an image, a label). It needs a
// RectTransform on its entity. A raycast target takes the taps that land on
// its rectangle, even when fully transparent (a full-screen blocker).
class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }

  // A multiplier on the colour, owned by press feedback (a button's tint).
  Color Tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }

  RectTransform* Rect() const;
  // The nearest canvas above, if any.
  Canvas* GetCanvas() const;
  // Whether a screen point lands on this graphic.
  virtual bool HitTest(Vec2 screenPosition) const;
  virtual void Draw(Painter& painter, const UiDrawState& state);

  void LoadFields(const nlohmann::json& fields) override;

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
};

}  // namespace engine
