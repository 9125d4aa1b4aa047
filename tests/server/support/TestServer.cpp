/*
 * Runs a BackendService inside the test process, on its own thread, and holds the helpers that
 * talk to it over HTTPS. The TestServer constructor builds certificates, database and settings in
 * that order, binds, then starts the accept loop; the destructor undoes this in reverse. Tests
 * take a client from Client(), pass it to LogIn for a token and to Send for requests, and move the
 * server's time through now_.
 */
#include "tests/server/support/TestServer.h"

#include <gtest/gtest.h>


#include "server/RewardCallback.h"

namespace woodspin::server::testing {

nlohmann::json TestSettings() {
  return {
      {"listen", {{"host", "127.0.0.1"}, {"port", 0}}},
      {"token", {{"secret", kTokenSecret}, {"lifetimeSeconds", 3600}}},
      {"limits", {{"maxBodyBytes", 4096}, {"threads", 48}, {"keepAliveSeconds", 2}}},
      {"log", {{"requests", false}}},
      {"applications",
       {{"woodspin",
         {{"gamePackageId", kTestApp},
          {"gameId", 7},
          {"gameConfig", {{"rate", 2}, {"number1", 5}}},
          {"adMob",
           {{"bannerId", "b"},
            {"interId", "i"},
            {"rewardedId", "r"},
            {"nativeId", "n"},
            {"openId", "o"},
            {"minimumAdCountdown", 30},
            {"rewardedInterstitialKey", "ri"},
            {"rewardedInterstitialWaiting", 60},
            {"rewardedInterstitialCountdown", 5}}},
          {"tapJoy", {{"key", "tj"}}},
          {"fyber", {{"appId", "fy"}}},
          {"cooldownSeconds", {{"gameplayCD", 60}, {"shopGemRewardCD", 300}}},
          {"rewardMoney", {{"Normal", 0}, {"Shop", 10}, {"Intersitial", 5}}},
          {"rewardCallbackSecret", kCallbackSecret},
          {"offerWallCallbackSecret", kOfferWallSecret}}}}},
  };
}

TestServer::TestServer(DatabaseEngine engine, std::function<void(nlohmann::json&)> adjustSettings) {
  certificates_ = testsupport::MakeTestPki(folder_, "server");
  nlohmann::json values = TestSettings();
  values["tls"] = {{"certificate", certificates_.certFile.string()},
                   {"key", certificates_.keyFile.string()}};
  database_ = std::make_unique<TestDatabase>(engine, folder_);
  // When the engine is unavailable service_ stays null and the port 0, so a test must skip before
  // it calls Store() or sends requests.
  if (!database_->Available()) return;
  values["database"] = database_->Setting();
  // Runs last, so a test can override any value, including the certificates and the database.
  if (adjustSettings) adjustSettings(values);
  // The clock reads now_ from server threads while the test may advance it, hence the atomic. The
  // lambda holds this, so the service must not outlive the TestServer.
  service_ = std::make_unique<BackendService>(ReadServerSettings(values), [this] { return now_.load(); });
  port_ = service_->Bind();
  runner_ = std::thread([this] { service_->Run(); });
  // The socket listens from Bind on; this only makes sure Stop will find the accept loop.
  while (!service_->IsRunning()) std::this_thread::yield();
}

// The order matters: Stop ends the accept loop, join waits for Run to return, and the service goes
// before the database so that it is not using the schema or file when that is removed. Destroying
// runner_ unjoined would terminate the program.
TestServer::~TestServer() {
  if (service_) {
    service_->Stop();
    runner_.join();
    service_.reset();
  }
  database_.reset();
}

std::unique_ptr<httplib::SSLClient> LoopbackClient(int port, const std::filesystem::path& caFile) {
  auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
  client->set_ca_cert_path(caFile.c_str());
  // The server's certificate is checked against caFile alone, so a server with a certificate from
  // another authority is refused.
  client->enable_server_certificate_verification(true);
  client->set_keep_alive(true);
  client->set_tcp_nodelay(true);
  return client;
}

std::unique_ptr<httplib::SSLClient> TestServer::Client() const { return LoopbackClient(port_, certificates_.caFile); }

ApiReply Send(httplib::SSLClient& client, const std::string& method, const std::string& path, const std::string& body,
              const std::string& token) {
  httplib::Request request;
  request.method = method;
  request.path = path;
  // The header is sent even for an empty token, as "Bearer " with nothing after it.
  request.set_header("Authorization", "Bearer " + token);
  if (!body.empty()) {
    request.set_header("Content-Type", "application/json");
    request.body = body;
  }
  ApiReply reply;
  auto result = client.send(request);
  if (!result) return reply;
  reply.status = result->status;
  reply.headers = result->headers;
  // With exceptions off, a body that is not JSON becomes a discarded value instead of a throw, so
  // the status can still be checked.
  reply.body = nlohmann::json::parse(result->body, nullptr, false);
  return reply;
}

std::string LogIn(httplib::SSLClient& client, const std::string& deviceId, const std::string& adsId) {
  nlohmann::json body = {
      {"adsId", adsId}, {"gamePackageId", kTestApp}, {"deviceId", deviceId}, {"platform", 0}, {"adMode", true}};
  ApiReply reply = Send(client, "POST", "/api/v1/user/login", body.dump(2));
  EXPECT_EQ(reply.status, 200);
  // EXPECT_EQ records the failure but goes on; returning here avoids reading a token from a reply
  // that has none.
  if (reply.status != 200) return "";
  return reply.body["data"]["accessToken"].get<std::string>();
}

std::string SignedCallback(const std::string& transactionId, const std::string& userId, const std::string& secret,
                           const std::string& app) {
  // The signature is made over the same values that go into the JSON below, with the app as
  // customData. Passing another secret gives a well-formed body whose signature does not match.
  RewardCallbackBody callback{transactionId, userId, app, 1, "reward", ""};
  return nlohmann::json{{"transactionId", transactionId},
                        {"userId", userId},
                        {"customData", app},
                        {"rewardAmount", 1},
                        {"rewardItem", "reward"},
                        {"signature", SignRewardCallback(secret, callback)}}
      .dump();
}

LogCapture::LogCapture() {
  // The sink holds its own shared pointers to the lines and the mutex, so a server thread still
  // logging while the capture is destroyed writes to live memory.
  ServerLog::SetSink([lines = lines_, mutex = mutex_](LogLevel, std::string_view text) {
    std::lock_guard lock(*mutex);
    lines->emplace_back(text);
  });
}

LogCapture::~LogCapture() { ServerLog::SetSink({}); }

std::string LogCapture::Text() const {
  // Server threads may append while a test reads.
  std::lock_guard lock(*mutex_);
  std::string text;
  for (const auto& line : *lines_) text += line + "\n";
  return text;
}

}  // namespace woodspin::server::testing
