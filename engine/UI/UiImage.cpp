/*
 * Draws the filled share of a rectangle as triangles, with a sprite or a plain colour.
 * FillTriangles gives the shape in fractions of the rectangle, and Draw maps each fraction to both
 * a screen point and a texture coordinate, so a partial fill cuts the sprite off instead of
 * squeezing it.
 */
#include "engine/UI/UiImage.h"

#include <algorithm>

#include "engine/App/Input.h"
#include "engine/Render/Painter.h"
#include "engine/Render/Sprite.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/RectTransform.h"

namespace engine {

void UiImage::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.f, 1.f); }

void UiImage::Draw(Painter& painter, const UiDrawState& state) {
  if (!Rect()) return;
  Color c = GetColor();
  Color tint = Tint();
  // Alpha takes three factors: 0.8 with a tint of 0.5 and a state alpha of 0.5 gives 0.2.
  Color color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * state.alpha};
  if (color.a <= 0.f) return;
  auto fractions = detail::FillTriangles(fillMethod_, fillOrigin_, fillDirection_, fillAmount_);
  if (fractions.empty()) return;
  const UiRect& r = state.localRect;
  auto& t = GetTransform();
  std::vector<PaintVertex> vertices;
  vertices.reserve(fractions.size());
  for (Vec2 f : fractions) {
    // The fraction (0.25, 0) lands a quarter along the width at r.y and takes texture coordinate
    // (0.25, 1), as the texture's v runs against f.y.
    Vec2 canvasPoint = t.TransformPoint({r.x + f.x * r.width, r.y + f.y * r.height});
    vertices.push_back({CanvasSpaceToScreen(canvasPoint), {f.x, 1.f - f.y}});
  }
  painter.DrawTriangles(sprite_.Get(), vertices, color);
}

void UiImage::LoadFields(const nlohmann::json& fields) {
  Graphic::LoadFields(fields);
  FieldReader reader(fields, "UiImage");
  std::string sprite = sprite_.Name();
  reader.Read("sprite", sprite);
  SetSprite(sprite);
  reader.ReadEnum("fillMethod", fillMethod_,
                                 {std::pair{"None", FillMethod::None}, std::pair{"Horizontal", FillMethod::Horizontal},
                                  std::pair{"Vertical", FillMethod::Vertical}, std::pair{"Radial", FillMethod::Radial}});
  reader.ReadEnum("fillOrigin", fillOrigin_,
                                 {std::pair{"Left", ImageFillOrigin::Left}, std::pair{"Right", ImageFillOrigin::Right},
                                  std::pair{"Bottom", ImageFillOrigin::Bottom}, std::pair{"Top", ImageFillOrigin::Top}});
  reader.ReadEnum("fillDirection", fillDirection_,
      {std::pair{"Clockwise", FillDirection::Clockwise}, std::pair{"CounterClockwise", FillDirection::CounterClockwise}});
  // Read into a local so that the loaded value passes through the setter's clamp.
  float fillAmount = fillAmount_;
  reader.Read("fillAmount", fillAmount);
  SetFillAmount(fillAmount);
}

}  // namespace engine
