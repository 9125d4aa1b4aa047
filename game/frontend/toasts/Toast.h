#pragma once
#include <deque>
#include <string>

#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"
#include "game/PerEngineRef.h"

namespace engine {
class Animator;
class RectTransform;
}  // namespace engine

namespace game {

// A queued toast with an animated panel: messages asked for while one shows
// wait their turn, each on screen for its own time and then 1.0 s of hiding.
// Its visible parts are its object's direct children; its animator has the
// bool "show".
class Toast : public engine::Component {
 public:
  static constexpr float HideSeconds = 1.f;

  struct AToast {
    AToast(std::string msg, float time) : msg(std::move(msg)), time(time) {}
    std::string msg;
    float time;
  };

  // The last toast object created.
  static inline PerEngineRef<Toast> instance{};

  engine::Ref<engine::RectTransform> backgroundTransform;
  engine::Ref<engine::RectTransform> messageTransform;

  void ShowMessage(const std::string& msg, float time);
  // Puts the text in; the background takes its width (text plus 30) a frame later, once laid out.
  void SetMessage(const std::string& msg);
  bool isShowing() const { return isShowing_; }
  std::size_t Queued() const { return queue_.size(); }

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  void Show(const AToast& aToast);
  void Hide();
  void CompleteHiding();
  void ShowOldestToast();
  void SetEnabled(bool enabled);

  std::string backgroundName_, messageName_;
  bool isShowing_ = false;
  std::deque<AToast> queue_;
};

}  // namespace game
