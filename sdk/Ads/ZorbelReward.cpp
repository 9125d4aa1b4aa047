#include "sdk/Ads/ZorbelReward.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "sdk/Ads/ZorbelResutlAds.h"
#include "sdk/Modules/JsonRead.h"

namespace Zorbel::SDK::Ads {

namespace {
const char* Flag(bool value) { return value ? "True" : "False"; }
}  // namespace

ZorbelReward ZorbelReward::FromJson(const nlohmann::json& object) {
  if (!object.is_object()) throw std::runtime_error("a reward must be an object: " + object.dump());
  ZorbelReward reward;
  reward.id = detail::TextOr(object, "id").value_or("");
  reward.amount = detail::IntOr(object, "amount", 0);
  reward.isReceived = detail::BoolOr(object, "isReceived", false);
  reward.user = detail::TextOr(object, "user").value_or("");
  reward.isSuccess = detail::BoolOr(object, "isSuccess", false);
  return reward;
}

std::string ZorbelReward::ToString() const {
  return "AdReward { id = " + id + ", " + "amount = " + std::to_string(amount) + ", " + "isReceived = " + Flag(isReceived) +
         ", " + "user = " + user + " }";
}

std::string ZorbelResutlAds::ToString() const {
  return std::string("AdResult { ") + "isSuccess = " + Flag(isSuccess) + ", " + "rewards = [" +
         (reward ? reward->ToString() : "null") + "] }";
}

}  // namespace Zorbel::SDK::Ads
