/*
 * Gives UI elements their shared base: lookup of their rectangle and canvas, a rectangular hit
 * test, and an empty Draw for subclasses to override.
 */
#include "engine/UI/Graphic.h"

#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"

namespace engine {

RectTransform* Graphic::Rect() const { return GetEntity().GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const { return GetEntity().GetComponentInParent<Canvas>(); }

bool Graphic::HitTest(Vec2 screenPosition) const {
  auto* rect = Rect();
  // Without a RectTransform the graphic is never hit.
  return rect && rect->ContainsScreenPoint(screenPosition);
}

void Graphic::Draw(Painter& /*painter*/, const UiDrawState& /*state*/) {}

void Graphic::LoadFields(const nlohmann::json& fields) {
  FieldReader reader(fields, "Graphic");
  // The tint is not loaded, as a button overwrites it while running.
  reader.Read("color", color_);
  reader.Read("raycastTarget", raycastTarget_);
}

}  // namespace engine
