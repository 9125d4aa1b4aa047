#pragma once
#include <string>

#include "engine/Render/Renderer.h"
#include "engine/Render/Sprite.h"
#include "engine/Render/SpriteHandle.h"

namespace engine {

// Draws one sprite at its entity's transform, tinted by a colour.
class SpriteRenderer : public Renderer {
 public:
  const std::string& SpriteName() const { return sprite_.Name(); }
  // An empty name draws nothing; a missing one draws the magenta placeholder.
  void SetSprite(std::string_view name);
  // The resolved sprite, or null when no sprite is set.
  const Sprite* GetSprite() const { return sprite_.Get(); }

  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  Flip GetFlip() const { return flip_; }
  void SetFlip(Flip flip) { flip_ = flip; }

  Bounds GetBounds() const override;
  void Draw(Painter& painter, const CameraView& view) override;

  // {"sprite": "wheel", "color": "#ffffffff", "flip": "x"|"y"|"xy"|"none", ...Renderer fields}
  void LoadFields(const nlohmann::json& fields) override;

 private:
  SpriteHandle sprite_;
  Color color_ = Color::White();
  Flip flip_ = Flip::None;
};

}  // namespace engine
