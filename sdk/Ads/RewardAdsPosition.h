#pragma once

namespace Zorbel::SDK::Ads {

// Where a rewarded ad is asked for; the number is what the back-end receives as "typeAds".
enum class RewardAdsPosition { Normal = 0, Shop = 1, Intersitial = 2 };

// Where the banner stands; there is no member 0.
enum class ZorbelBannerPosition { TOP = 1, BOTTOM = 2, TOP_LEFT = 3, TOP_RIGHT = 4, BOTTOM_LEFT = 5, BOTTOM_RIGHT = 6, CENTER = 7 };

}  // namespace Zorbel::SDK::Ads
