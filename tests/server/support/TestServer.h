#pragma once
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/BackendService.h"
#include "server/ServerLog.h"
#include "tests/server/support/TestDatabase.h"
#include "tests/support/TestPki.h"
#include "tests/support/TempFolder.h"

namespace woodspin::server::testing {

inline constexpr const char* kTestApp = "com.zorbel.woodspin";
inline constexpr const char* kCallbackSecret = "test-callback-secret-0123456789abcdef";
inline constexpr const char* kOfferWallSecret = "test-offer-wall-secret-0123456789abcdef";
inline constexpr const char* kTokenSecret = "test-token-secret-0123456789abcdef-0123";
inline constexpr std::int64_t kStartTime = 1'800'000'000;

// The settings every test server starts from: one game with keys, cooldowns and reward money.
nlohmann::json TestSettings();

// A back-end on 127.0.0.1 with a free port, its own database, certificates and clock, running on
// a thread of its own from construction to destruction.
class TestServer {
 public:
  explicit TestServer(std::function<void(nlohmann::json&)> adjustSettings = {})
      : TestServer(DatabaseEngine::Sqlite, std::move(adjustSettings)) {}
  // On a database of `engine` of its own; not started when that engine's cases are skipped.
  explicit TestServer(DatabaseEngine engine, std::function<void(nlohmann::json&)> adjustSettings = {});
  ~TestServer();

  // An HTTPS client that trusts only this server's test CA.
  std::unique_ptr<httplib::SSLClient> Client() const;
  int Port() const { return port_; }
  AccountStore& Store() { return service_->Store(); }
  const std::filesystem::path& Folder() const { return folder_; }
  const testsupport::TestPki& Certificates() const { return certificates_; }
  void AdvanceClock(std::int64_t seconds) { now_ += seconds; }
  std::int64_t Now() const { return now_; }

 private:
  testsupport::TempFolder tempFolder_;
  std::filesystem::path folder_ = tempFolder_.Path();
  testsupport::TestPki certificates_;
  std::unique_ptr<TestDatabase> database_;
  std::atomic<std::int64_t> now_{kStartTime};
  std::unique_ptr<BackendService> service_;
  int port_ = 0;
  std::thread runner_;
};

struct ApiReply {
  int status = 0;  // 0 when the transfer failed
  nlohmann::json body;
  httplib::Headers headers;
};

// One request; `body` is sent as given, with a Content-Length, unless it is empty.
// A keep-alive client for a loopback server that trusts only the test authority in `caFile`.
std::unique_ptr<httplib::SSLClient> LoopbackClient(int port, const std::filesystem::path& caFile);

ApiReply Send(httplib::SSLClient& client, const std::string& method, const std::string& path,
              const std::string& body = "", const std::string& token = "");

// Logs in the device and answers the token, failing the test if that does not work.
std::string LogIn(httplib::SSLClient& client, const std::string& deviceId, const std::string& adsId = "ads-1");

// The body of a reward callback, signed with `secret`.
std::string SignedCallback(const std::string& transactionId, const std::string& userId,
                           const std::string& secret = kCallbackSecret, const std::string& app = kTestApp);

// Collects the server's log lines while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::string Text() const;

 private:
  std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>();
};

}  // namespace woodspin::server::testing
