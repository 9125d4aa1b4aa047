#pragma once
#include <string>

#include "engine/Scene/Ref.h"

namespace game {

class ToastMessage;

// The rest of the game's one entry to the toast, the blocking wait message and
// the lost-connection popup. All of it goes through the start-up object
// (GeneralFunction): before it exists a call is a programmer error and does nothing.
class ToastHelper {
 public:
  // The temporary toast; not awaited, and dropped while a message shows.
  static void ShowTempMessage(const std::string& msg);
  static inline const std::string PleaseWait = "Please Wait!";

  // Takes every tap until HideMessageStoppingGame; no time-out. Callers hold
  // it with a WaitMessageGuard, which hides it on every path.
  static void ShowMessageStoppingGame(const std::string& msg);
  static void HideMessageStoppingGame();
  static void ShowLostInternetConnection();

  // What shows now, for tests and tools: the blocking message, and the text
  // of a temporary toast (empty when none).
  static bool IsMessageStoppingGameShown();
  static std::string CurrentToast();
};

// Holds the blocking wait message up for as long as it lives, as a lock guard
// holds a mutex: whichever way its scope ends (a return, an exception, a task
// torn down mid-wait) the message comes down. It takes down only the message
// it put up, so one refused because another message shows leaves that alone.
class [[nodiscard]] WaitMessageGuard {
 public:
  explicit WaitMessageGuard(const std::string& msg = ToastHelper::PleaseWait);
  ~WaitMessageGuard() { Release(); }
  WaitMessageGuard(const WaitMessageGuard&) = delete;
  WaitMessageGuard& operator=(const WaitMessageGuard&) = delete;

  // Takes the message down now; the guard then has nothing left to do.
  void Release();

 private:
  engine::Ref<ToastMessage> strip_;
  int message_ = 0;  // the strip's number for the message shown; 0 when refused
};

}  // namespace game
