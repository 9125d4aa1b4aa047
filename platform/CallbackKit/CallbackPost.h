#pragma once
#include <string>

namespace platform {

// What a stand-in's server posts to the back-end over HTTPS: the JSON POST
// and the signature that proves who sent it.

struct HttpsPostOptions {
  std::string caFile;                // a CA bundle to trust; empty: the system's
  long timeoutMilliseconds = 10000;  // for the whole transfer
  std::string protocols;             // libcurl's list, e.g. "https" to refuse plain HTTP; empty: its default
};

enum class HttpsOutcome { NoClient, TransferFailed, Answered };

struct HttpsReply {
  HttpsOutcome outcome = HttpsOutcome::NoClient;
  long status = 0;     // the HTTP status when answered
  std::string body;    // the reply when answered
  std::string error;   // when the transfer failed: libcurl's detailed message, else its generic one
  std::string errorSummary;  // when the transfer failed: libcurl's generic message
};

// The process-wide libcurl set-up, once. Not thread-safe: call it on the
// main thread before a worker first posts.
void PrepareHttps();

// One blocking POST of a JSON body, peer and host verified; safe on a worker thread.
HttpsReply HttpsPost(const std::string& url, const std::string& body, const HttpsPostOptions& options);

// Lower-case hex HMAC-SHA256 of `message` under `key`.
std::string HmacSha256Hex(const std::string& key, const std::string& message);

}  // namespace platform
