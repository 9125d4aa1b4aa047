#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Zorbel::SDK::Ads {

enum class Platform { Android = 0, IOS = 1 };

// Ad-network key records of the log-in reply; each is read from an object
// whose member names are the field names. Missing members stay absent or 0.
struct IronSourceKey {
  std::optional<std::string> banner, interstitial, reward, appId;
  static IronSourceKey FromJson(const nlohmann::json& object);
  std::string ToString() const;
};

struct TapJoyKey {
  std::optional<std::string> key;
  static TapJoyKey FromJson(const nlohmann::json& object);
  std::string ToString() const;
};

struct FyberKey {
  std::optional<std::string> appId;
  static FyberKey FromJson(const nlohmann::json& object);
  std::string ToString() const;
};

struct AdsMobKey {
  std::optional<std::string> bannerId, interId, rewardedId, nativeId, openId;
  std::int32_t minimumAdCountdown = 0;
  std::optional<std::string> rewardedInterstitialKey;
  std::int32_t rewardedInterstitialWaiting = 0;
  std::int32_t rewardedInterstitialCountdown = 0;
  static AdsMobKey FromJson(const nlohmann::json& object);
};

// The cooldown types; a cooldown key is the type, "_" and the application id.
struct AdRewardType {
  static constexpr std::string_view shopGemRewardCD = "shopGemRewardCD";
  static constexpr std::string_view doubleRewardCD = "doubleRewardCD";
  static constexpr std::string_view levelUpCD = "levelUpCD";
  static constexpr std::string_view unlockSkinCD = "unlockSkinCD";
  static constexpr std::string_view shopCoinRewardCD = "shopCoinRewardCD";
  static constexpr std::string_view gameplayCD = "gameplayCD";
};

// Members of the remote game configuration.
struct GameConfigName {
  static constexpr std::string_view ShopDiamondScale = "rate";
  static constexpr std::string_view IntersitialRewardDiamondScale = "rateRewardedInterstitial";
};

}  // namespace Zorbel::SDK::Ads
