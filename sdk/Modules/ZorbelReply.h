#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sdk/Networld/WebRequest.h"
#include "sdk/Networld/ZorbelResultRequest.h"

namespace Zorbel::SDK::Ads::detail {

// A finished request as its caller reads it. A received reply that cannot be
// read (no JSON object, an "isSuccess" that is no boolean, a member the caller
// needs missing or of the wrong type) is a failed request, on the same path as
// a lost connection, with the reason as its error text.
struct Reply {
  enum class Outcome { Received, Failed, NoResult };
  Outcome outcome = Outcome::NoResult;
  nlohmann::ordered_json envelope;   // Received: the reply envelope, members in the reply's order
  ZorbelResultRequest record;        // Received: the parsed envelope; Failed: CreateResultFail(error)
  std::optional<std::string> error;  // Failed: the transport's error text, or why the reply is unreadable

  bool Received() const { return outcome == Outcome::Received; }
  bool Failed() const { return outcome == Outcome::Failed; }
  // The record of a received or failed request; none for the other transfer results.
  std::optional<ZorbelResultRequest> Record() const {
    if (outcome == Outcome::NoResult) return std::nullopt;
    return record;
  }
};

// Reads what a caller needs of a received envelope; throws on what it cannot use.
using ReplyCheck = std::function<void(const nlohmann::ordered_json& envelope, const ZorbelResultRequest& record)>;

// Reads a finished request; `check`, when given, runs on a received envelope,
// and what it throws turns the request into a failed one.
Reply ReadReply(const WebRequest& request, const ReplyCheck& check = {});

// The usual reading: the record of a received or failed request, none for the
// other transfer results. Never throws.
std::optional<ZorbelResultRequest> ReadResult(const WebRequest& request, const ReplyCheck& check = {});

// The member a check needs: throws when it is missing.
const nlohmann::ordered_json& RequiredMember(const nlohmann::ordered_json& object, const char* name);
// The object member a check needs: throws when it is missing or no object.
const nlohmann::ordered_json& RequiredObject(const nlohmann::ordered_json& object, const char* name);

inline bool IsTransportFailure(const WebRequest& request) {
  return request.result == TransferResult::ConnectionError || request.result == TransferResult::ProtocolError;
}

}  // namespace Zorbel::SDK::Ads::detail
