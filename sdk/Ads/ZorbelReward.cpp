/*
 * Reads a granted reward from JSON, confirms its receipt with the back-end and renders rewards and
 * ad results as log text. FromJson fills the record whose id ReceivedAsync later posts; a
 * successful reply flips isReceived and brings back a total.
 */
#include "sdk/Ads/ZorbelReward.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "sdk/Ads/ZorbelResutlAds.h"
#include "sdk/Modules/JsonRead.h"
#include "sdk/Modules/ZorbelConstants.h"
#include "sdk/Modules/ZorbelReply.h"
#include "sdk/Networld/ZorbelHttpSupport.h"

namespace Zorbel::SDK::Ads {

namespace {
const char* Flag(bool value) { return value ? "True" : "False"; }
}  // namespace

ZorbelReward ZorbelReward::FromJson(const nlohmann::json& object) {
  // Checked before any member is read, so a null, an array or a bare value throws with its own
  // text in the message.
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

engine::Task<std::optional<ZorbelResultRequest>> ZorbelReward::ReceivedAsync() {
  const std::string body = nlohmann::json{{"rewardId", id}}.dump();
  auto sent = co_await ZorbelHttpSupport::SendRequest(std::string(ZorbelConstants::Http::Received), "POST", body,
                                                     ZorbelHttpSupport::RequestTimeout());
  // A reply with both totals fills the coins only.
  std::int32_t coin = -1;
  // -1 stands for a total the reply did not carry: data holding only exp 40 ends as coin -1, exp
  // 40.
  std::int32_t exp = -1;
  auto reply = detail::ReadReply(sent, [&](const nlohmann::ordered_json& envelope, const ZorbelResultRequest& record) {
    if (!record.isSuccess) return;
    auto data = envelope.find("data");
    if (data == envelope.end() || !data->is_object()) return;
    if (data->contains("coin")) {
      coin = detail::ToInt32((*data)["coin"]);
    } else if (data->contains("exp")) {
      exp = detail::ToInt32((*data)["exp"]);
    }
  });
  if (!reply.Received()) co_return reply.Record();
  auto record = reply.record;
  // A reply that reports failure skips this block, so isReceived keeps its earlier value and the
  // totals stay out of the record.
  if (record.isSuccess) {
    record.coin = coin;
    record.exp = exp;
    isReceived = true;
  }
  co_return record;
}

// A result without a reward prints null inside the brackets: "AdResult { isSuccess = True, rewards
// = [null] }".
std::string ZorbelResutlAds::ToString() const {
  return std::string("AdResult { ") + "isSuccess = " + Flag(isSuccess) + ", " + "rewards = [" +
         (reward ? reward->ToString() : "null") + "] }";
}

}  // namespace Zorbel::SDK::Ads
