#pragma once
#include <string>
#include <vector>

#include "sdk/Networld/WebRequest.h"
#include "engine/Tasks/Task.h"

namespace engine {
class Engine;
}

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

// Adds the system that drives every transfer from the frame loop (before the
// updates), unless the engine has it. InstallSdk calls it.
void InstallHttpPump(engine::Engine& engine);

// Runs one transfer on the frame loop's shared multi handle and resumes on the
// main thread when it has ended. Cancelling the awaiting task aborts the transfer.
// Without an installed pump it fails at once as a connection error.
engine::Task<TransferOutcome> Perform(TransferDef def);

// Transfers in flight right now (tests and benchmarks look at it).
std::size_t ActiveTransferCount();

}  // namespace Zorbel::SDK::Ads::detail
