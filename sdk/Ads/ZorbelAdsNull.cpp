/*
 * Ends each awaited show as a success without waiting on anything; the rewarded ones carry no
 * reward record, and all arguments are ignored.
 */
#include "sdk/Ads/ZorbelAdsNull.h"

#include <stdexcept>

engine::Task<IZorbelAds::Result> ZorbelAdsNull::ShowVideoRewardAsync(Position, std::string, std::string) {
  co_return Result::CreateResultSuccess();
}

engine::Task<bool> ZorbelAdsNull::ShowInterstitialAdAsync(std::string) { co_return true; }

engine::Task<IZorbelAds::Result> ZorbelAdsNull::ShowRewardIntersitialAsync() { co_return Result::CreateResultSuccess(); }

void ZorbelAdsNull::ShowOpenAppAD() { throw std::logic_error("not implemented"); }
