#pragma once
#include "Analytics/ZorbelAnalytics.h"

namespace Zorbel::SDK::Ads {

// The SDK's one door for the game.
class ZorbelSupport {
 public:
  // The analytics object every SDK part logs through.
  static inline ::Zorbel::SDK::Ads::Analytics::ZorbelAnalytics Analytics{};
};

}  // namespace Zorbel::SDK::Ads
