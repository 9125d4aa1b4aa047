#include "sdk/Modules/ZorbelUserKeys.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "sdk/Modules/JsonRead.h"

namespace Zorbel::SDK::Ads {

namespace {
void RequireObject(const nlohmann::json& object, const char* record) {
  if (!object.is_object()) throw std::runtime_error(std::string(record) + " must be an object, got " + object.dump());
}
std::string Text(const std::optional<std::string>& value) { return value.value_or(""); }
}  // namespace

IronSourceKey IronSourceKey::FromJson(const nlohmann::json& object) {
  RequireObject(object, "ironSource");
  return {detail::TextOr(object, "banner"), detail::TextOr(object, "interstitial"), detail::TextOr(object, "reward"),
          detail::TextOr(object, "appId")};
}

std::string IronSourceKey::ToString() const {
  return "banner = " + Text(banner) + ",interstitial = " + Text(interstitial) + ",reward = " + Text(reward) +
         "appId = " + Text(appId);
}

TapJoyKey TapJoyKey::FromJson(const nlohmann::json& object) {
  RequireObject(object, "tapJoy");
  return {detail::TextOr(object, "key")};
}

std::string TapJoyKey::ToString() const { return "key = " + Text(key); }

FyberKey FyberKey::FromJson(const nlohmann::json& object) {
  RequireObject(object, "fyber");
  return {detail::TextOr(object, "appId")};
}

std::string FyberKey::ToString() const { return "key = " + Text(appId); }

AdsMobKey AdsMobKey::FromJson(const nlohmann::json& object) {
  RequireObject(object, "adMob");
  AdsMobKey key;
  key.bannerId = detail::TextOr(object, "bannerId");
  key.interId = detail::TextOr(object, "interId");
  key.rewardedId = detail::TextOr(object, "rewardedId");
  key.nativeId = detail::TextOr(object, "nativeId");
  key.openId = detail::TextOr(object, "openId");
  key.minimumAdCountdown = detail::IntOr(object, "minimumAdCountdown", 0);
  key.rewardedInterstitialKey = detail::TextOr(object, "rewardedInterstitialKey");
  key.rewardedInterstitialWaiting = detail::IntOr(object, "rewardedInterstitialWaiting", 0);
  key.rewardedInterstitialCountdown = detail::IntOr(object, "rewardedInterstitialCountdown", 0);
  return key;
}

}  // namespace Zorbel::SDK::Ads
