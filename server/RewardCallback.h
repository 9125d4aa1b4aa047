#pragma once
#include <string>
#include <string_view>

#include "server/RequestBodies.h"

namespace woodspin::server {

// The signed text of a reward callback: transactionId, userId, customData, rewardAmount (decimal)
// and rewardItem, joined by "\n". No field may hold a control character, so the split is unique.
std::string RewardCallbackMessage(const RewardCallbackBody& body);
// Lower-case hex HMAC-SHA256 of that text under the application's callback secret.
std::string SignRewardCallback(std::string_view secret, const RewardCallbackBody& body);
bool HasValidSignature(std::string_view secret, const RewardCallbackBody& body);

}  // namespace woodspin::server
