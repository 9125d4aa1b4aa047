/*
 * Places a sprite's pivot-relative box in the world through its entity's transform. GetBounds and
 * Draw start from the same four corners: one boxes them, the other maps them to the screen.
 */
#include "engine/Render/SpriteRenderer.h"

#include <nlohmann/json.hpp>

#include "engine/Render/Camera.h"
#include "engine/Render/Painter.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"

namespace engine {
namespace {

// The sprite's corners in world space: top-left, top-right, bottom-right, bottom-left.
std::array<Vec2, 4> WorldCorners(const Sprite& sprite, const Transform& transform) {
  // A 100 by 50 pixel sprite at 100 pixels per unit with a centred pivot gives lo (-0.5, -0.25)
  // and hi (0.5, 0.25).
  Vec2 lo = sprite.LocalMin(), hi = sprite.LocalMax();
  return {transform.TransformPoint({lo.x, hi.y}), transform.TransformPoint({hi.x, hi.y}),
          transform.TransformPoint({hi.x, lo.y}), transform.TransformPoint({lo.x, lo.y})};
}

}  // namespace

void SpriteRenderer::SetSprite(std::string_view name) { sprite_.SetName(name); }

Bounds SpriteRenderer::GetBounds() const {
  const Sprite* sprite = GetSprite();
  if (!sprite) return Renderer::GetBounds();
  auto corners = WorldCorners(*sprite, GetTransform());
  // Starts from a real corner, as starting from zero would stretch the box to the world origin.
  Vec2 lo = corners[0], hi = corners[0];
  for (auto& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return Bounds::FromMinMax(lo, hi);
}

void SpriteRenderer::Draw(Painter& painter, const CameraView& view) {
  const Sprite* sprite = GetSprite();
  if (!sprite) return;
  auto corners = WorldCorners(*sprite, GetTransform());
  for (auto& c : corners) c = view.WorldToScreen(c);
  painter.DrawCorners(sprite, corners, color_, flip_);
}

void SpriteRenderer::LoadFields(const nlohmann::json& fields) {
  Renderer::LoadFields(fields);
  FieldReader reader(fields, "SpriteRenderer");
  std::string sprite = sprite_.Name();
  reader.Read("sprite", sprite);
  // Setting the same name again would drop the cached pointer and force a new lookup.
  if (sprite != sprite_.Name()) SetSprite(sprite);
  reader.Read("color", color_);
  reader.ReadEnum("flip", flip_, {std::pair{"none", Flip::None}, std::pair{"x", Flip::X}, std::pair{"y", Flip::Y},
                                  std::pair{"xy", Flip::XY}});
}

}  // namespace engine
