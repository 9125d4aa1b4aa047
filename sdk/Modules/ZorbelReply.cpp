#include "sdk/Modules/ZorbelReply.h"

#include <stdexcept>

namespace Zorbel::SDK::Ads::detail {

nlohmann::ordered_json ParseReplyObject(const std::optional<std::string>& text) {
  if (!text) throw std::runtime_error("the reply has no text");
  auto reply = nlohmann::ordered_json::parse(*text);
  if (!reply.is_object()) throw std::runtime_error("the reply is not a JSON object: " + text->substr(0, 200));
  return reply;
}

std::optional<ZorbelResultRequest> ReadResult(const WebRequest& request) {
  if (IsTransportFailure(request)) return ZorbelResultRequest::CreateResultFail(request.error);
  if (request.result == TransferResult::Success) return ZorbelResultRequest::Parse(ParseReplyObject(request.text));
  return std::nullopt;
}

}  // namespace Zorbel::SDK::Ads::detail
