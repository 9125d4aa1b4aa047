#pragma once
#include <functional>
#include <string>

#include "engine/Tasks/Task.h"
#include "game/frontend/Singleton.h"

namespace game {

// Stand-in for the front end's ad bridge until the SDK's advertisements are
// wired to the game: every rewarded advertisement fails as not available and
// no interstitial is shown.
class AdManager : public Singleton<AdManager> {
 public:
  static constexpr const char* TypeName = "AdManager";

  // Wraps the call in "Please Wait!"; on success runs successCallback and
  // completes true, else runs failCallback, toasts "No Ads Available" and completes false.
  engine::Task<bool> ShowVideoRewardAsync(std::function<void()> successCallback, std::function<void()> failCallback,
                                          std::string adRewardType);
  // Whether an interstitial was shown.
  engine::Task<bool> ShowInstertitialAdAsync();

  // What the missing ad network answers; tests of the callers set them.
  static inline bool standInRewardAvailable = false;
  static inline bool standInInterstitialShown = false;
};

}  // namespace game
