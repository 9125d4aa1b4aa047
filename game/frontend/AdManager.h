#pragma once
#include <functional>
#include <string>

#include "engine/Tasks/Task.h"
#include "game/frontend/Singleton.h"

namespace game {

// The game's one door to rewarded advertisements, interstitials and the
// offer walls. Each call runs behind "Please Wait!" after a connectivity
// probe; a failure shows the lost-connection popup or "No Ads Available".
// Callbacks run only after the back-end has confirmed the reward, and no
// path here credits coins or diamonds on the device.
class AdManager : public Singleton<AdManager> {
 public:
  static constexpr const char* TypeName = "AdManager";
  using Callback = std::function<void()>;

  // Completes true when the advertisement was shown and its reward confirmed.
  engine::Task<bool> ShowVideoRewardAsync(Callback successCallback, Callback failCallback, std::string adRewardType);
  // The shop's reward: after the callback, the account and the diamond mirror are reloaded.
  engine::Task<> ShowVideoRewardInShopAsync(Callback successCallback, std::string adRewardType);
  // The offer walls; a wall that reports false opens the lost-connection popup.
  engine::Task<> ShowTapJoyAsync(Callback successCallback);
  engine::Task<> ShowFyberAsync(Callback successCallback);
  // False at once under the no-ads right; no probe, no message.
  engine::Task<bool> ShowInstertitialAdAsync();
  // The account bought the no-ads right; a missing account (every log-in refused so far) holds none.
  static bool HoldsNoAdsRight();

 private:
  static engine::Task<> ShowOfferWall(engine::Task<bool> (*show)(), Callback successCallback);
};

}  // namespace game
