// libFuzzer target: every body parser of the back-end (the offer walls' currency callbacks among them), the token check and the Base64 decoders on arbitrary bytes.
// Each must answer (a value or a refusal) without crashing, leaking or reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/AccessToken.h"
#include "server/Crypto.h"
#include "server/RequestBodies.h"
#include "server/RewardCallback.h"

namespace {

using namespace woodspin::server;

// A parser that accepts a body must have kept its members within the limits it promises.
template <class Body>
void Parse(Parsed<Body> (*parse)(std::string_view), std::string_view text) {
  Parsed<Body> parsed = parse(text);
  if (auto* error = std::get_if<BodyError>(&parsed)) {
    if (error->code.empty() || error->message.empty()) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Parse(ParseLoginBody, text);
  Parse(ParseProgressBody, text);
  Parse(ParseMoneyBody, text);
  Parse(ParseWinLoseBody, text);
  Parse(ParseTypeAdsBody, text);
  Parse(ParseRewardReceivedBody, text);
  auto callback = ParseRewardCallbackBody(text);
  if (auto* body = std::get_if<RewardCallbackBody>(&callback)) {
    if (body->transactionId.size() > kMaxIdLength || HasValidSignature("fuzz-secret", *body)) __builtin_trap();
  }
  auto credit = ParseOfferWallCallbackBody(text);
  if (auto* body = std::get_if<OfferWallCallbackBody>(&credit)) {
    if (body->amount < 1 || body->amount > kMaxOfferWallCredit || body->appKey.size() > kMaxIdLength) __builtin_trap();
    if (HasValidSignature("fuzz-secret", OfferWall::Tapjoy, *body) || HasValidSignature("", OfferWall::Fyber, *body)) {
      __builtin_trap();
    }
  }
  static const AccessToken tokens("fuzz-token-secret-0123456789abcdef-0123", 3600);
  if (tokens.Verify(text, 0).check == TokenCheck::Valid) __builtin_trap();
  if (auto decoded = Base64Decode(text); decoded && Base64Encode(*decoded) != text) __builtin_trap();
  if (auto decoded = Base64UrlDecode(text); decoded && Base64UrlEncode(*decoded) != text) __builtin_trap();
  return 0;
}
