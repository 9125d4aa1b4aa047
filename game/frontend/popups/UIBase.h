#pragma once
#include <any>
#include <functional>
#include <string>

#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"
#include "engine/Tasks/Task.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

namespace game {

// Base of every popup: a panel with a canvas group that fades in and out
// over 0.5 s with a click, and takes input only while it is shown. The start
// step runs when the popup first becomes active and leaves it hidden. Open
// and Close do not look at isShow; the registry (GeneralFunction) does.
class UIBase : public engine::Component {
 public:
  static constexpr float FadeSeconds = 0.5f;

  engine::Ref<engine::Button> closeButton;
  bool ignoreTimeScaled = true;  // fades in real time, so they run while the game is paused
  engine::Ref<engine::CanvasGroup> canvasGroup;
  std::any param;  // the argument of the ShowPopup call that last opened it
  std::function<void()> OnShowComplete;
  std::function<void()> OnHideComplete;

  const std::string& ID() const { return id_; }
  bool isShow() const { return isShow_; }

  virtual engine::Task<> Open();
  virtual engine::Task<> Close();
  // Hidden: alpha 0, no input. isShow is left as it is.
  virtual void ResetState();

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  // The start step; popups that add to it run this first.
  void Awake() override;

 private:
  engine::Task<> Fade(bool show);
  std::string id_;
  std::string closeButtonName_;
  std::string canvasGroupName_;
  bool isShow_ = false;
};

}  // namespace game
