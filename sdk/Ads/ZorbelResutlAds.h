#pragma once
#include <optional>
#include <string>

#include "sdk/Ads/ZorbelReward.h"

namespace Zorbel::SDK::Ads {

// The outcome of a rewarded ad: shown and confirmed by the back-end, or not.
struct ZorbelResutlAds {
  bool isSuccess = false;
  std::optional<ZorbelReward> reward;

  static ZorbelResutlAds CreateResultSuccess() { return {true, std::nullopt}; }
  static ZorbelResutlAds CreateResultFail() { return {false, std::nullopt}; }
  std::string ToString() const;
};

}  // namespace Zorbel::SDK::Ads
