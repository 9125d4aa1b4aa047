#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sdk/Networld/WebRequest.h"
#include "sdk/Networld/ZorbelResultRequest.h"

namespace Zorbel::SDK::Ads::detail {

// A received reply text as the reply envelope, its members in the reply's
// order; throws when it is not a JSON object.
nlohmann::ordered_json ParseReplyObject(const std::optional<std::string>& text);

// The usual reading of a finished transfer: a transport failure gives a failed
// record with the error text, a received reply its parsed envelope, anything
// else no record. Throws when a received reply is not a JSON object.
std::optional<ZorbelResultRequest> ReadResult(const WebRequest& request);

inline bool IsTransportFailure(const WebRequest& request) {
  return request.result == TransferResult::ConnectionError || request.result == TransferResult::ProtocolError;
}

}  // namespace Zorbel::SDK::Ads::detail
