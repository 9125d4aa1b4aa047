#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"
#include "engine/Core/Listeners.h"
#include "engine/UI/PointerEvents.h"

namespace engine {

class Graphic;

// A tappable element: it clicks when a press that began on it is released
// over it. While held it tints its target graphic (the graphic on its own
// entity unless another is named), and a button that is not interactable,
// itself or through a canvas group above, shows the disabled tint and
// ignores taps.
class Button : public Component, public PointerHandler {
 public:
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  // Its own flag and every canvas group above.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_ && over_; }

  // A listener kept by its owner: it goes when the subscription does.
  [[nodiscard]] Subscription SubscribeClick(std::function<void()> callback) {
    return onClick_.Subscribe(std::move(callback));
  }
  int AddClickListener(std::function<void()> callback) { return onClick_.Add(std::move(callback)); }
  void RemoveClickListener(int id) { onClick_.Remove(id); }
  void RemoveAllClickListeners() { onClick_.Clear(); }

  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* graphic);

  Color NormalColor() const { return normalColor_; }
  Color PressedColor() const { return pressedColor_; }
  Color DisabledColor() const { return disabledColor_; }

  void LoadFields(const nlohmann::json& fields) override;

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerExit(const PointerEvent& event) override;
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;

 protected:
  void OnEnable() override { ApplyTint(); }
  void OnDisable() override;
  void LateUpdate() override { ApplyTint(); }

 private:
  void ApplyTint();
  Listeners<> onClick_;
  bool interactable_ = true;
  bool pressed_ = false;
  bool over_ = false;
  bool armed_ = false;  // pressed while interactable; a click may follow
  Color normalColor_ = Color::White();
  Color pressedColor_ = Color::FromRgba8(200, 200, 200);
  Color disabledColor_ = Color::FromRgba8(200, 200, 200, 128);
  std::string targetName_;
  mutable Ref<Graphic> target_;
  mutable bool targetResolved_ = false;
};

}  // namespace engine
