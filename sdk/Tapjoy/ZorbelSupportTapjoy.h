#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/App/PerEngine.h"
#include "engine/Scene/Component.h"
#include "engine/Tasks/Task.h"

namespace platform {
class Placement;
}

namespace Zorbel::SDK::Ads::Tabjoy {

// The SDK's adapter for the placement offer wall: once the device is logged in
// it connects the wall under the account's key and advertising id, and shows
// the wall as a task that reports each opening to the back-end. What a player
// earns there is credited by the back-end and reaches the game with the next
// account read.
class ZorbelSupportTapjoy : public engine::Component {
 public:
  // The live adapter, or null; a later one replaces it.
  static ZorbelSupportTapjoy* Instance();

  // Hooks, each raised only when set.
  static inline engine::PerEngine<std::function<void()>> TapJopyOnConnectSuccess;
  static inline engine::PerEngine<std::function<void(const std::string&)>> TapJopyOnConnectWarning;
  static inline engine::PerEngine<std::function<void(const std::string&)>> TapJopyOnConnectFailed;
  static inline engine::PerEngine<std::function<void()>> TapJopyOnRequestSuccess;
  static inline engine::PerEngine<std::function<void()>> TapJopyOnRequestFailure;
  static inline engine::PerEngine<std::function<void()>> TapJopyOnContentReady;
  static inline engine::PerEngine<std::function<void()>> TapJopyOnContentShow;
  static inline engine::PerEngine<std::function<void()>> TapJopyOnContentDismiss;

  // Waits for the log-in (looking every 910 ms), then connects if the account has a wall key.
  void Init();
  // Init has been called on this adapter.
  bool InitStarted() const { return initStarted_; }
  // Connects the wall and subscribes this adapter once to each of its events.
  void InstallTapJoy();
  // Requests the offer wall and shows it when its content is ready; needs a connected wall.
  void TapjoyShowOfferWall();
  // True when the player has been on the wall and closed it; false otherwise.
  engine::Task<bool> TapjoyShowOfferWallAsync();
  // A show without the wall: request success, then dismissal, a frame apart.
  void DelayShowTapJoy();

  std::shared_ptr<platform::Placement> offerwallPlacement;

  // The start-up hook: makes the adapter's persistent object from the "ZorbelTapjoy" template, unless one exists.
  static void InitializeOnLoad();
  static void RegisterLoadHook();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  // The two reactions of a request, each subscribed under its own owner token.
  void ReadyHandler(platform::Placement& placement);
  void DismissHandler(platform::Placement& placement);
  int readyHandler_ = 0;
  int dismissHandler_ = 0;
  bool lastRequestHadContent_ = false;
  bool initStarted_ = false;
};

}  // namespace Zorbel::SDK::Ads::Tabjoy
