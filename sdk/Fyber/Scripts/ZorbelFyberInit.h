#pragma once
#include <functional>

#include "engine/Scene/Component.h"

namespace Zorbel::SDK::Ads::Fyber {

// Starts the app-id offer wall once the device is logged in, under the
// account's wall app id and advertising id, and shows the wall.
// One for the whole run: a second one destroys its own object.
class ZorbelFyberInit : public engine::Component {
 public:
  // The first live component, or null.
  static ZorbelFyberInit* Instance();

  // Raised after the wall was shown, closed, or failed to show; each only when set.
  std::function<void()> OnOfwShownEvent;
  std::function<void()> OnOfwClosedEvent;
  std::function<void()> OnOfwFailedToShowEvent;

  // Waits for the log-in (looking every 910 ms), then starts the wall if the account has its key.
  // Once per run: a later call does nothing.
  void Init();
  bool InitStarted() const { return initStarted_; }
  // Shows the wall with the game's package id as the custom parameter "pub0". A wall
  // that was never started fails to show, in the next frame, so a show always ends.
  void Show();

  // The start-up hook: a persistent object "ZorbelFyber" with this component, unless one exists.
  static void InitializeOnLoad();
  static void RegisterLoadHook();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnFailedToShow();
  bool started_ = false;
  bool initStarted_ = false;
};

}  // namespace Zorbel::SDK::Ads::Fyber
