#pragma once
#include <string>
#include <vector>

#include "sdk/Networld/WebRequest.h"
#include "engine/Tasks/Task.h"

namespace Zorbel::SDK::Ads::detail {

struct TransferDef {
  std::string method = "GET";
  std::string url;
  std::string body;
  bool hasBody = true;  // false for HEAD
  std::vector<std::string> headers;
  double timeoutSeconds = 0.0;  // 0: none
  int redirectLimit = 0;        // 0: redirects are not followed
  std::string caFile;           // empty: the system's authorities
};

struct TransferOutcome {
  TransferResult result = TransferResult::InProgress;
  long status = 0;
  std::string body;
  std::string error;  // set for ConnectionError and ProtocolError
};

// Runs one transfer on the frame loop's shared multi handle and resumes on the
// main thread when it has ended. Cancelling the awaiting task aborts the transfer.
engine::Task<TransferOutcome> Perform(TransferDef def);

// Transfers in flight right now (tests and benchmarks look at it).
std::size_t ActiveTransferCount();

}  // namespace Zorbel::SDK::Ads::detail
