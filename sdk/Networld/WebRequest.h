#pragma once
#include <optional>
#include <string>

namespace Zorbel::SDK::Ads {

// How a finished transfer ended; the values are part of the SDK's contract.
enum class TransferResult : int {
  InProgress = 0,
  Success = 1,              // a reply with a status below 400
  ConnectionError = 2,      // no connection, name lookup, TLS, time-out
  ProtocolError = 3,        // an HTTP status of 400 or more
  DataProcessingError = 4,  // the received data failed processing
};

// The outcome of one back-end request.
struct WebRequest {
  TransferResult result = TransferResult::InProgress;
  std::optional<std::string> text;   // the reply body, for results other than 2 and 3
  std::optional<std::string> error;  // the client's error text, for results 2 and 3
};

}  // namespace Zorbel::SDK::Ads
