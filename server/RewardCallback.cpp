/*
 * Builds the text each callback signs, computes its HMAC under the given secret and compares that
 * with the signature in the body. Reward and offer-wall callbacks take the same route of message,
 * signing and check, so a change to a message changes every signature made from it.
 */
#include "server/RewardCallback.h"

#include "server/Crypto.h"

namespace woodspin::server {

std::string RewardCallbackMessage(const RewardCallbackBody& body) {
  return body.transactionId + "\n" + body.userId + "\n" + body.customData + "\n" + std::to_string(body.rewardAmount) +
         "\n" + body.rewardItem;
}

std::string SignRewardCallback(std::string_view secret, const RewardCallbackBody& body) {
  return LowerHex(HmacSha256(secret, RewardCallbackMessage(body)));
}

bool HasValidSignature(std::string_view secret, const RewardCallbackBody& body) {
  // An empty secret refuses the callback whatever it carries; otherwise a signature made with an
  // empty key would match.
  return !secret.empty() && ConstantTimeEquals(SignRewardCallback(secret, body), body.signature);
}

std::string OfferWallCallbackMessage(OfferWall wall, const OfferWallCallbackBody& body) {
  return std::string(OfferWallName(wall)) + "\n" + body.transactionId + "\n" + body.userId + "\n" + body.appKey + "\n" +
         std::to_string(body.amount);
}

std::string SignOfferWallCallback(std::string_view secret, OfferWall wall, const OfferWallCallbackBody& body) {
  return LowerHex(HmacSha256(secret, OfferWallCallbackMessage(wall, body)));
}

bool HasValidSignature(std::string_view secret, OfferWall wall, const OfferWallCallbackBody& body) {
  return !secret.empty() && ConstantTimeEquals(SignOfferWallCallback(secret, wall, body), body.signature);
}

}  // namespace woodspin::server
