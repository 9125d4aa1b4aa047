#pragma once
#include <string>
#include <string_view>

#include "server/RequestBodies.h"

namespace woodspin::server {

// Signatures of the server-to-server callbacks (ad network, offer walls).

// The signed text of a reward callback: transactionId, userId, customData, rewardAmount (decimal)
// and rewardItem, joined by "\n". No field may hold a control character, so the split is unique.
std::string RewardCallbackMessage(const RewardCallbackBody& body);
// Lower-case hex HMAC-SHA256 of that text under the application's callback secret.
std::string SignRewardCallback(std::string_view secret, const RewardCallbackBody& body);
bool HasValidSignature(std::string_view secret, const RewardCallbackBody& body);

// The signed text of an offer-wall callback: the wall's name, transactionId, userId, appKey and
// amount (decimal), joined by "\n". The wall's name keeps one wall's callback from being replayed
// on the other's path.
std::string OfferWallCallbackMessage(OfferWall wall, const OfferWallCallbackBody& body);
std::string SignOfferWallCallback(std::string_view secret, OfferWall wall, const OfferWallCallbackBody& body);
bool HasValidSignature(std::string_view secret, OfferWall wall, const OfferWallCallbackBody& body);

}  // namespace woodspin::server
