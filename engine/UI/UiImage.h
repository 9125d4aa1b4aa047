#pragma once
#include <string>

#include "engine/Render/SpriteHandle.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/ImageFill.h"

namespace engine {

// A sprite (or a plain rectangle of its colour when it has none) stretched
// over its rectangle, optionally only partly filled: horizontally,
// vertically or radially from its origin by the fill amount (0..1).
class UiImage : public Graphic {
 public:
  const std::string& SpriteName() const { return sprite_.Name(); }
  void SetSprite(std::string name) { sprite_.SetName(name); }

  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  ImageFillOrigin FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(ImageFillOrigin origin) { fillOrigin_ = origin; }
  FillDirection GetFillDirection() const { return fillDirection_; }
  void SetFillDirection(FillDirection direction) { fillDirection_ = direction; }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  void Draw(Painter& painter, const UiDrawState& state) override;
  void LoadFields(const nlohmann::json& fields) override;

 private:
  SpriteHandle sprite_;
  FillMethod fillMethod_ = FillMethod::None;
  ImageFillOrigin fillOrigin_ = ImageFillOrigin::Left;
  FillDirection fillDirection_ = FillDirection::Clockwise;
  float fillAmount_ = 1.f;
};

}  // namespace engine
