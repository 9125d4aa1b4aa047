#pragma once
#include <string>

#include "engine/Scene/Ref.h"
#include "engine/Tasks/Task.h"
#include "engine/Tweens/TweenSystem.h"
#include "engine/Scene/Component.h"

namespace engine {
class CanvasGroup;
class Label;
class RectTransform;
}  // namespace engine

namespace game {

// The game's message strip, held by the start-up object: a temporary toast
// that slides up and fades out (about 0.8 s, never taking input), and the
// blocking wait message that sits at the top and takes all input until it is
// hidden. One message at a time: a new one is dropped while either shows.
class ToastMessage : public engine::Component {
 public:
  static inline const std::string DontHaveEnoughCoin = "Opps! Don't have enough apples";
  static inline const std::string DontHaveEnoughDiamond = "Opps! Don't have enough diamonds";
  static inline const std::string HaveBoughtThisItem = "It's already unlocked!";

  engine::Ref<engine::CanvasGroup> canvasGroup;
  float bottomPositionY = 0.f;  // anchored y at rest
  float topPositionY = 0.f;     // anchored y when shown
  engine::Ref<engine::RectTransform> rectTransform;  // the strip
  engine::Ref<engine::Label> information;

  bool isShowing() const { return isShowing_; }
  // True while the blocking message is up (isShowing covers both kinds).
  bool isBlocking() const { return isBlocking_; }

  // Completes when the toast has gone, or at once when it was dropped.
  engine::Task<> ShowMessage(std::string message);
  // Returns the message's number, or 0 when refused because another message shows.
  int ShowMessageStoppingGame(const std::string& message);
  // Takes down whatever shows, at once.
  void HideMessageStoppingGame();
  // The number of the blocking message up now; 0 when none is.
  int BlockingMessage() const { return isBlocking_ ? generation_ : 0; }

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  void Rest();
  struct Names {
    std::string canvasGroup, rectTransform, information;
  } names_;
  bool isShowing_ = false;
  bool isBlocking_ = false;
  int generation_ = 0;  // counts messages shown, so a late end leaves a newer one alone
  engine::TweenHandle toastTweens_[3];  // the temporary toast's fade in, move and fade out
};

}  // namespace game
