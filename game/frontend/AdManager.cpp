#include "game/frontend/AdManager.h"

#include "engine/Tasks/Scheduler.h"
#include "game/frontend/toasts/ToastHelper.h"

namespace game {

engine::Task<bool> AdManager::ShowVideoRewardAsync(std::function<void()> successCallback,
                                                   std::function<void()> failCallback, std::string /*adRewardType*/) {
  ToastHelper::ShowMessageStoppingGame("Please Wait!");
  co_await engine::NextFrame();
  ToastHelper::HideMessageStoppingGame();
  if (standInRewardAvailable) {
    if (successCallback) successCallback();
    co_return true;
  }
  if (failCallback) failCallback();
  ToastHelper::ShowTempMessage("No Ads Available");
  co_return false;
}

engine::Task<bool> AdManager::ShowInstertitialAdAsync() {
  if (standInInterstitialShown) co_await engine::NextFrame();
  co_return standInInterstitialShown;
}

}  // namespace game
