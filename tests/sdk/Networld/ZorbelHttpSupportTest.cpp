#include "sdk/Networld/ZorbelHttpSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/Analytics/AnalyticsService.h"
#include "sdk/Analytics/ZorbelFireBaseInit.h"
#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Networld/detail/CurlTransfer.h"
#include "sdk/SdkApp.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Scheduler.h"
#include "tests/support/TempFolder.h"
#include "tests/sdk/support/LoopbackServer.h"

namespace {

using namespace Zorbel::SDK::Ads;
using testsupport::LoopbackServer;
using testsupport::TestPki;

constexpr const char* Envelope =
    R"({"isSuccess":true,"statusCode":200,"data":{},"success":{"code":"GET_SUCCESS","message":"Get data success."}})";
constexpr const char* Secret = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjk5OTk5OTk5OTl9.c2VjcmV0LXNpZ25hdHVyZQ";

testsupport::TempFolder& SuiteFolder() {
  static testsupport::TempFolder folder;
  return folder;
}
const TestPki& TrustedPki() {
  static TestPki pki = testsupport::MakeTestPki(SuiteFolder().Path(), "trusted");
  return pki;
}
const TestPki& RoguePki() {
  static TestPki pki = testsupport::MakeTestPki(SuiteFolder().Path(), "rogue");
  return pki;
}

int loginCount = 0;

// Stands in for the device log-in: takes a frame, then holds a new token.
engine::Task<ZorbelResultRequest> FakeLogin() {
  ++loginCount;
  co_await engine::NextFrame();
  ZorbelHttpSupport::SetToken("fresh");
  co_return ZorbelResultRequest::CreateResultSuccess();
}

void AddHandlers(LoopbackServer& server) {
  auto& http = server.Http();
  auto reply = [&server](int status, std::string body, std::string type = "application/json") {
    return [&server, status, body, type](const httplib::Request& request, httplib::Response& response) {
      server.Record(request);
      response.status = status;
      response.set_content(body, type);
    };
  };
  for (auto* path : {"/ok", "/api/v1/user/money"}) {
    http.Get(path, reply(200, Envelope));
    http.Put(path, reply(200, Envelope));
    http.Post(path, reply(200, Envelope));
  }
  http.Get("/fail500", reply(500, Envelope));
  http.Post("/api/v1/user/login", reply(401, Envelope));
  http.Get("/always401", reply(401, Envelope));
  http.Get("/login-reply", reply(200, std::string(R"({"isSuccess":true,"data":{"accessToken":")") + Secret +
                                          R"("},"success":{"code":"LOGIN_SUCCESS","message":"Login success "}})"));
  http.Get("/broken-gzip", [&server](const httplib::Request& request, httplib::Response& response) {
    server.Record(request);
    response.set_header("Content-Encoding", "gzip");
    response.set_content("this is not gzip data", "application/octet-stream");
  });
  http.Get("/api/v1/user/info", [&server](const httplib::Request& request, httplib::Response& response) {
    server.Record(request);
    const bool fresh = request.get_header_value("Authorization") == "Bearer fresh";
    response.status = fresh ? 200 : 401;
    response.set_content(Envelope, "application/json");
  });
  auto held = [&server](const httplib::Request& request, httplib::Response& response) {
    server.Record(request);
    server.Hold();
    response.set_content(Envelope, "application/json");
  };
  http.Get("/held", held);
  http.Get("/once", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/ok"); });
  http.Get("/twice", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/once"); });
}

class ZorbelHttpSupportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<LoopbackServer>(TrustedPki());
    AddHandlers(*server);
    server->Start();

    auto& settings = engine::Settings::Current();
    settings = engine::Settings();
    settings.Set("dataFolder", folder.Path().string());
    settings.Set("analytics.eventsFile", (folder.Path() / "events.jsonl").string());
    settings.Set("ZorbelConfig.domain", server->Origin());
    settings.Set("ZorbelConfig.probeUrl", server->Origin() + "/ok");
    settings.Set("ZorbelConfig.caFile", TrustedPki().caFile.string());
    engine::Log::Clear();
    loginCount = 0;

    driver = std::make_unique<engine::HeadlessDriver>();
    InstallSdk(driver->GetEngine());
    // The HTTP layer alone: the device log-in stand-in, no token check, no offline server.
    ZorbelHttpSupport::SetLoginHook(&FakeLogin);
    ZorbelHttpSupport::SetTokenExpiryHook(nullptr);
    ZorbelHttpSupport::SetFakeServerHook(nullptr);
    http = &engine::World::Get().CreateEntity("ZorbelPlugin").AddComponent<ZorbelHttpSupport>();
    ZorbelFireBaseInit::InitializeOnLoad();
    ASSERT_TRUE(driver->RunUntil([] { return ZorbelFireBaseInit::Instance()->IsFirebaseInitialized(); }, 5.0));
    // What the start-up sent off is not the test's.
    firstEvent = platform::AnalyticsService::SentEvents().size();
  }

  void TearDown() override {
    driver.reset();
    server.reset();
    engine::Settings::Current() = engine::Settings();
  }

  void Configure(const std::string& key, nlohmann::json value) {
    engine::Settings::Current().Set("ZorbelConfig." + key, std::move(value));
    ZorbelConfig::Reload();
  }

  template <class T>
  T Await(engine::Task<T>& task) {
    EXPECT_TRUE(driver->RunUntil([&] { return task.IsDone(); }, 600.0));
    return task.Result();
  }

  WebRequest Send(const std::string& path, const std::string& method = "GET", const std::string& body = "",
                  int timeout = 20) {
    auto task = ZorbelHttpSupport::SendRequest(path, method, body, timeout);
    return Await(task);
  }

  std::vector<std::string> NetworkEvents() const {
    std::vector<std::string> found;
    const auto& events = platform::AnalyticsService::SentEvents();
    for (auto it = events.begin() + static_cast<std::ptrdiff_t>(firstEvent); it != events.end(); ++it) {
      const auto& event = *it;
      if (event.name != "Network") continue;
      auto& p = event.parameters.at(0);
      found.push_back(p.name + "|" + std::get<std::string>(p.value));
    }
    return found;
  }

  testsupport::TempFolder folder;
  std::unique_ptr<LoopbackServer> server;
  std::unique_ptr<engine::HeadlessDriver> driver;
  ZorbelHttpSupport* http = nullptr;
  std::size_t firstEvent = 0;
};

TEST_F(ZorbelHttpSupportTest, TransferResultsByOutcome) {
  struct Case {
    const char* path;
    TransferResult result;
    std::optional<std::string> error;
    bool hasText;
  };
  const Case cases[] = {
      {"/ok", TransferResult::Success, std::nullopt, true},
      {"/fail500", TransferResult::ProtocolError, "HTTP/1.1 500 Internal Server Error", false},
      {"/nowhere", TransferResult::ProtocolError, "HTTP/1.1 404 Not Found", false},
      {"/broken-gzip", TransferResult::DataProcessingError, std::nullopt, true},
  };
  for (const auto& c : cases) {
    auto record = Send(c.path);
    EXPECT_EQ(record.result, c.result) << c.path;
    EXPECT_EQ(record.error, c.error) << c.path;
    EXPECT_EQ(record.text.has_value(), c.hasText) << c.path;
  }
  EXPECT_EQ(Send("/ok").text, Envelope);

  Configure("domain", "https://127.0.0.1:1");
  auto refused = Send("/ok");
  EXPECT_EQ(refused.result, TransferResult::ConnectionError);
  EXPECT_TRUE(refused.error && !refused.error->empty());
  EXPECT_FALSE(refused.text);
}

TEST_F(ZorbelHttpSupportTest, RequestStaysInProgressWhileFramesGoOn) {
  auto task = ZorbelHttpSupport::SendRequest("/held", "GET", "", 20);
  ASSERT_TRUE(driver->RunUntil([&] { return server->Seen().size() == 1; }, 600.0));
  driver->Step(30);
  EXPECT_FALSE(task.IsDone());
  server->Release();
  EXPECT_EQ(Await(task).result, TransferResult::Success);
}

TEST_F(ZorbelHttpSupportTest, SendsMethodBodyAndHeaders) {
  Send("/ok", "PUT", R"({"money":-5})");
  Send("/ok", "GET", "");
  ZorbelHttpSupport::SetToken("abc");
  Send("/ok", "POST", "{}");
  auto seen = server->Seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].method, "PUT");
  EXPECT_EQ(seen[0].body, R"({"money":-5})");
  EXPECT_EQ(seen[0].contentType, "application/json");
  // Before any log-in the header carries the scheme alone.
  EXPECT_EQ(seen[0].authorization.rfind("Bearer", 0), 0u);
  EXPECT_EQ(seen[0].authorization.find_first_not_of(' ', 6), std::string::npos);
  EXPECT_EQ(seen[1].method, "GET");
  EXPECT_TRUE(seen[1].hasContentLength);
  EXPECT_EQ(seen[1].body, "");
  EXPECT_EQ(seen[2].authorization, "Bearer abc");
}

TEST_F(ZorbelHttpSupportTest, TimeoutIsAConnectionError) {
  auto record = Send("/held", "GET", "", 1);
  server->Release();
  EXPECT_EQ(record.result, TransferResult::ConnectionError);
  EXPECT_EQ(record.error, "Request timeout");
  EXPECT_TRUE(engine::Log::Contains("Error: Request timeout"));
}

TEST_F(ZorbelHttpSupportTest, Unauthorized401LogsInOnceAndResendsWithTheNewToken) {
  ZorbelHttpSupport::SetToken("stale");
  auto record = Send("/api/v1/user/info");
  EXPECT_EQ(record.result, TransferResult::Success);
  EXPECT_EQ(loginCount, 1);
  auto seen = server->Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].authorization, "Bearer stale");
  EXPECT_EQ(seen[1].authorization, "Bearer fresh");
}

TEST_F(ZorbelHttpSupportTest, Repeated401StopsAtTheReloginLimit) {
  auto record = Send("/always401");
  EXPECT_EQ(record.result, TransferResult::ProtocolError);
  EXPECT_EQ(record.error, "HTTP/1.1 401 Unauthorized");
  EXPECT_EQ(loginCount, ZorbelConfig::Instance().reloginLimit);
  EXPECT_EQ(server->Seen().size(), static_cast<std::size_t>(ZorbelConfig::Instance().reloginLimit) + 1);
}

TEST_F(ZorbelHttpSupportTest, Unauthorized401OnTheLoginPathFailsWithoutLogin) {
  auto record = Send("/api/v1/user/login", "POST", "{}");
  EXPECT_EQ(record.result, TransferResult::ProtocolError);
  EXPECT_EQ(loginCount, 0);
  EXPECT_EQ(server->Seen().size(), 1u);
}

TEST_F(ZorbelHttpSupportTest, ExpiredTokenIsRenewedBeforeSending) {
  ZorbelHttpSupport::SetToken("old");
  ZorbelHttpSupport::SetTokenExpiryHook([](const std::string& token) { return token == "old"; });
  Send("/ok");
  EXPECT_TRUE(engine::Log::Contains("Token Expired"));
  EXPECT_EQ(loginCount, 1);
  EXPECT_EQ(server->Seen().at(0).authorization, "Bearer fresh");
}

TEST_F(ZorbelHttpSupportTest, UnreadableTokenIsLoggedAndTheRequestGoesOn) {
  ZorbelHttpSupport::SetToken("x.y");
  ZorbelHttpSupport::SetTokenExpiryHook([](const std::string&) -> bool { throw std::runtime_error("Invalid JWT token"); });
  EXPECT_EQ(Send("/ok").result, TransferResult::Success);
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), 1u);
  EXPECT_EQ(loginCount, 0);
}

TEST_F(ZorbelHttpSupportTest, UntrustedCertificateFails) {
  LoopbackServer rogue(RoguePki());
  AddHandlers(rogue);
  rogue.Start();
  Configure("domain", rogue.Origin());
  auto record = Send("/ok");
  EXPECT_EQ(record.result, TransferResult::ConnectionError);
  EXPECT_NE(record.error.value_or("").find("certificate"), std::string::npos) << record.error.value_or("");
  EXPECT_TRUE(rogue.Seen().empty());
}

TEST_F(ZorbelHttpSupportTest, EveryOutcomeLogsNetworkEvents) {
  Send("/ok");
  Send("/fail500");
  const std::string origin = server->Origin();
  EXPECT_EQ(NetworkEvents(), (std::vector<std::string>{"Success|Url: " + origin + "/ok",
                                                       "Error|Url: " + origin + "/fail500",
                                                       "Error|Error: HTTP/1.1 500 Internal Server Error"}));
  EXPECT_TRUE(engine::Log::Contains("Error: HTTP/1.1 500 Internal Server Error" + origin + "/fail500"));
}

TEST_F(ZorbelHttpSupportTest, TokenNeverReachesALogLineOrTheEventFile) {
  Configure("isDebugMode", true);
  ZorbelHttpSupport::SetToken(Secret);
  auto record = Send("/login-reply");
  ASSERT_EQ(record.result, TransferResult::Success);
  EXPECT_NE(record.text->find(Secret), std::string::npos);
  Send("/fail500");
  Send("/always401");
  // The offline log-in reply carries a token too.
  Configure("isFakeServer", true);
  ZorbelHttpSupport::SetFakeServerHook([](const std::string&, const std::string&) {
    return std::optional<std::string>(std::string(R"({"data":{"accessToken": ")") + Secret + R"("}})");
  });
  EXPECT_EQ(Send("/api/v1/user/login", "POST", "{}").result, TransferResult::Success);
  EXPECT_TRUE(engine::Log::Contains(R"("accessToken":"***")"));
  EXPECT_TRUE(engine::Log::Contains(R"("accessToken": "***")"));
  for (auto& line : engine::Log::Lines()) EXPECT_EQ(line.text.find(Secret), std::string::npos) << line.text;
  std::ifstream events(folder.Path() / "events.jsonl");
  std::stringstream all;
  all << events.rdbuf();
  EXPECT_FALSE(all.str().empty());
  EXPECT_EQ(all.str().find(Secret), std::string::npos);
}

TEST_F(ZorbelHttpSupportTest, DebugModeLogsTheReplyAfterTheCallback) {
  Configure("isDebugMode", true);
  bool logged = false;
  bool sawLogInCallback = true;
  http->SendRequest("/ok", "GET", "", [&](const WebRequest&) { sawLogInCallback = engine::Log::Contains("GET_SUCCESS"); logged = true; },
                    [&](const WebRequest&) { logged = true; }, 20)
      .Forget();
  ASSERT_TRUE(driver->RunUntil([&] { return logged; }, 600.0));
  EXPECT_FALSE(sawLogInCallback);
  EXPECT_TRUE(engine::Log::Contains("GET_SUCCESS"));
}

TEST_F(ZorbelHttpSupportTest, FakeServerAnswersOneFrameLaterWithoutNetwork) {
  Configure("isFakeServer", true);
  std::string seenPath, seenBody;
  ZorbelHttpSupport::SetFakeServerHook([&](const std::string& path, const std::string& body) {
    seenPath = path;
    seenBody = body;
    return std::optional<std::string>(Envelope);
  });
  auto task = ZorbelHttpSupport::SendRequest("/api/v1/user/info", "GET", "{\"a\":1}", 20);
  EXPECT_FALSE(task.IsDone());
  auto record = Await(task);
  EXPECT_EQ(record.result, TransferResult::Success);
  EXPECT_EQ(record.text, Envelope);
  EXPECT_EQ(seenPath, "/api/v1/user/info");
  EXPECT_EQ(seenBody, "{\"a\":1}");
  EXPECT_TRUE(server->Seen().empty());
  EXPECT_TRUE(NetworkEvents().empty());

  ZorbelHttpSupport::SetFakeServerHook([](const std::string&, const std::string&) -> std::optional<std::string> {
    throw std::runtime_error("body is not a JSON object");
  });
  EXPECT_EQ(Send("/api/v1/user/login", "POST", "oops").result, TransferResult::DataProcessingError);
  EXPECT_TRUE(engine::Log::Contains("body is not a JSON object"));
}

TEST_F(ZorbelHttpSupportTest, DestroyedComponentCompletesItsCallerAsFailure) {
  auto task = ZorbelHttpSupport::SendRequest("/held", "GET", "", 20);
  ASSERT_TRUE(driver->RunUntil([&] { return server->Seen().size() == 1; }, 600.0));
  engine::World::Get().Destroy(http->GetEntity());
  auto record = Await(task);
  EXPECT_EQ(record.result, TransferResult::ConnectionError);
  EXPECT_EQ(record.error, "Request aborted");
  EXPECT_EQ(ZorbelHttpSupport::Instance(), nullptr);
  auto late = Send("/ok");
  EXPECT_EQ(late.result, TransferResult::ConnectionError);
}

// A transfer that libcurl refuses to set up (an address beyond its length
// limit) completes its caller with an error record, through either form of the call.
TEST_F(ZorbelHttpSupportTest, TransferThatCannotBeSetUpCompletesItsCallerAsAConnectionError) {
  const std::string tooLong = "/ok?" + std::string(9'000'000, 'a');
  auto record = Send(tooLong);
  EXPECT_EQ(record.result, TransferResult::ConnectionError);
  ASSERT_TRUE(record.error.has_value());
  EXPECT_NE(record.error->find("CURLOPT_URL"), std::string::npos) << *record.error;

  int successes = 0, failures = 0;
  auto routine = http->SendRequest(
      tooLong, "GET", "", [&](const WebRequest&) { ++successes; }, [&](const WebRequest&) { ++failures; }, 20);
  driver->Step(2);
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(detail::ActiveTransferCount(), 0u);
  EXPECT_TRUE(server->Seen().empty());
}

TEST_F(ZorbelHttpSupportTest, ProbeFollowsOneRedirectAndFailsOtherwise) {
  struct Case {
    const char* path;
    bool connected;
  };
  const Case cases[] = {{"/ok", true}, {"/once", true}, {"/twice", false}, {"/fail500", false}};
  for (const auto& c : cases) {
    Configure("probeUrl", server->Origin() + c.path);
    auto task = http->CheckInternetConnection();
    EXPECT_EQ(Await(task), c.connected) << c.path;
  }
}

TEST_F(ZorbelHttpSupportTest, ProbeTimesOut) {
  Configure("probeUrl", server->Origin() + "/held");
  Configure("probeTimeoutSeconds", 0.3);
  auto task = http->CheckInternetConnection();
  EXPECT_FALSE(Await(task));
  server->Release();
}

TEST_F(ZorbelHttpSupportTest, WatcherRaisesCallbacksOnChange) {
  int lost = 0, back = 0;
  http->onInternetDisconnected = [&] { ++lost; };
  http->onInternetConnected = [&] { ++back; };
  Configure("probeUrl", "https://127.0.0.1:1/");
  http->CheckInternet();
  ASSERT_TRUE(driver->RunUntil([&] { return lost == 1; }, 600.0));
  EXPECT_FALSE(http->isInternetConnected);
  driver->RunFor(6.0);
  EXPECT_EQ(lost, 1);
  Configure("probeUrl", server->Origin() + "/ok");
  ASSERT_TRUE(driver->RunUntil([&] { return back == 1; }, 600.0));
  EXPECT_TRUE(http->isInternetConnected);
}

// Nothing adds the pump behind the program's back: a request sent without it
// fails at once instead of waiting forever.
TEST(HttpPumpTest, RequestWithoutAnInstalledPumpFailsAtOnce) {
  engine::Log::SetEchoToStderr(false);
  engine::HeadlessDriver driver;
  detail::TransferDef def;
  def.url = "https://127.0.0.1:1/";
  auto task = detail::Perform(def);
  ASSERT_TRUE(task.IsDone());
  EXPECT_EQ(task.Result().result, TransferResult::ConnectionError);
  EXPECT_TRUE(engine::Log::Contains("no HTTP pump installed"));
  engine::Log::SetEchoToStderr(true);
}

}  // namespace
