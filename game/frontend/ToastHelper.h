#pragma once
#include <string>

#include "game/frontend/Singleton.h"

namespace game {

// Stand-in for the front end's toasts: a temporary message and the blocking
// wait message, drawn on a persistent overlay made from the "ToastCanvas" template.
class ToastHelper : public Singleton<ToastHelper> {
 public:
  static constexpr const char* TypeName = "ToastHelper";

  // A message that goes away by itself after two seconds of real time.
  static void ShowMessage(const std::string& text);
  // Takes every tap until HideMessageStoppingGame; no time-out.
  static void ShowMessageStoppingGame(const std::string& text);
  static void HideMessageStoppingGame();
  static bool IsMessageStoppingGameShown();
  // The temporary message on screen, or empty.
  static std::string CurrentToast();

 protected:
  void Awake() override;

 private:
  engine::Entity* Part(const char* name) const;
  engine::Ref<engine::Entity> canvas_;
  int toastGeneration_ = 0;
};

}  // namespace game
