#pragma once
#include <string>

namespace game {

// The rest of the game's one entry to the toast, the blocking wait message and
// the lost-connection popup. All of it goes through the start-up object
// (GeneralFunction): before it exists a call is a programmer error and does nothing.
class ToastHelper {
 public:
  // The temporary toast; not awaited, and dropped while a message shows.
  static void ShowTempMessage(const std::string& msg);
  // Takes every tap until HideMessageStoppingGame; no time-out, so every
  // caller hides it again on each of its paths.
  static void ShowMessageStoppingGame(const std::string& msg);
  static void HideMessageStoppingGame();
  static void ShowLostInternetConnection();

  // What shows now, for tests and tools: the blocking message, and the text
  // of a temporary toast (empty when none).
  static bool IsMessageStoppingGameShown();
  static std::string CurrentToast();
};

}  // namespace game
