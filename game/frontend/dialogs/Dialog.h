#pragma once
#include <string>

#include "engine/Core/Listeners.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"

namespace engine {
class Animator;
class Label;
}  // namespace engine

namespace game {

// The index of a dialog template in DialogController::baseDialogs.
enum class DialogType { QuitGame = 0, Pause = 1, Settings = 2, YesNo = 3, Ok = 4, Shop = 5, Win = 6, RateGame = 7 };

// An animated dialog from the template kit: its animator rests in "Idle" and
// plays "show" and "hide" from there. Closing waits for the hiding clip, then
// destroys the dialog's object. Nothing in the game opens one; screens may
// bind Show and Close to their controls.
class Dialog : public engine::Component {
 public:
  static constexpr const char* IdleState = "Idle";

  engine::Ref<engine::Animator> anim;  // the object's own animator when unset
  std::string hidingAnimation;         // the animator state whose clip length is the close delay
  engine::Ref<engine::Label> title;
  engine::Ref<engine::Label> message;
  engine::Listeners<Dialog&> onDialogOpened;
  engine::Listeners<Dialog&> onDialogClosed;
  engine::Listeners<> onDialogCompleteClosed;
  engine::Listeners<Dialog&> onButtonCloseClicked;  // kept for screens to bind; nothing raises it
  DialogType dialogType = DialogType::QuitGame;
  bool enableAd = true;  // kept for screens to read; nothing does
  bool enableEscape = true;

  // Switches the object on; an idle dialog then plays "show" and reports it opened.
  virtual void Show();
  // Plays "hide" and closes once its clip has run when idle, else closes at
  // once; reports the dialog closed either way. Does nothing unless showing.
  virtual void Close();
  // Switches the object off, without animation or callbacks.
  void Hide();
  bool IsIdle();
  bool IsShowing() const { return isShowing_; }
  // Its own listener on onDialogCompleteClosed: it removes itself.
  virtual void OnDialogCompleteClosed();

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void FinalClose();

  std::string animName_, titleName_, messageName_;
  std::string lastState_;  // the animator state IsIdle last read
  bool isShowing_ = false;
  engine::Subscription completeClosedListener_;
};

}  // namespace game
