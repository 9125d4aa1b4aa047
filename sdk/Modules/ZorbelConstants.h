#pragma once
#include <string_view>

namespace Zorbel::SDK::Ads {

struct ZorbelConstants {
  // Paths of the back-end, appended to the base address unchanged.
  struct Http {
    static constexpr std::string_view Received = "/api/v1/user/reward/received";
    static constexpr std::string_view Reward = "/api/v1/user/reward";
    static constexpr std::string_view Info = "/api/v1/user/info";
    static constexpr std::string_view Login = "/api/v1/user/login";
    static constexpr std::string_view SaveData = "/api/v1/user/sync";
    static constexpr std::string_view typeAds = "/api/v1/user/type-ads";
    static constexpr std::string_view tapjoyClick = "/api/v1/user/tapjoy-click";
    static constexpr std::string_view fyberClick = "/api/v1/user/fyber-click";
  };
};

}  // namespace Zorbel::SDK::Ads
