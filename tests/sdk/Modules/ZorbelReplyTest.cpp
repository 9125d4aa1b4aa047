/*
 * Feeds the SDK replies it cannot read, over real HTTPS on loopback, and checks that requests end
 * as failed results and leave the account's money alone. The test sets reply texts on its own
 * thread while the server's handler reads them on another, so both sides take the same mutex. A
 * usual round starts a new run, sets an answer, fails a log-in, then logs in properly and sends
 * further requests. The last test holds replies back instead, to reach the configured timeout.
 */
#include "sdk/Modules/ZorbelReply.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "engine/Scene/World.h"
#include "sdk/Ads/ZorbelAdsBase.h"
#include "sdk/Ads/ZorbelReward.h"
#include "sdk/Modules/JwtUtility.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "tests/sdk/support/LoopbackServer.h"
#include "tests/sdk/support/SdkFixture.h"
#include "tests/support/TestPki.h"

using namespace Zorbel::SDK::Ads;
using nlohmann::json;

namespace {

// An adapter that notes whether the base asked it to show anything.
class CountingAds : public ZorbelAdsBase {
 public:
  // Must stay 0 when the announcement of an advertisement fails; the overrides count a show and
  // present nothing.
  int shows = 0;
  void ShowRewardAds(std::string) override { ++shows; }
  void ShowRewardIntersitialAds() override { ++shows; }
  void ShowInterstitialAd(std::string) override { ++shows; }
};

// The SDK against an HTTPS server on loopback that answers every path with
// HTTP 200 and whatever text the test sets, except a log-in it is told to accept.
class ZorbelReplyTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // The server and the client's CA file come from the test PKI of the same name, so the client
    // can verify the server's certificate.
    server = std::make_unique<testsupport::LoopbackServer>(testsupport::SharedTestPki("replies"));
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock lock(mutex);
      if (hold) {
        // Waiting with the mutex held would block the setters on the test's thread, so it is let
        // go for the wait and taken again before a reply is chosen.
        lock.unlock();
        server->Hold();
        lock.lock();
      }
      // An accepted log-in comes first, then a reply set for this path, then the general answer.
      // So a reply set for the money path leaves other paths on the general text.
      if (request.path == "/api/v1/user/login" && acceptLogIn) {
        response.set_content(goodLogIn, "application/json");
      } else if (auto it = special.find(request.path); it != special.end()) {
        response.set_content(it->second, "application/json");
      } else {
        response.set_content(answer, answerType);
      }
    };
    server->Http().Get(R"(/api/v1/.*)", handler);
    server->Http().Put(R"(/api/v1/.*)", handler);
    server->Http().Post(R"(/api/v1/.*)", handler);
    server->Start();
    UseBackend(server->Origin(), testsupport::SharedTestPki("replies").caFile);
    // The expiry lies an hour ahead of the SDK's clock, so later requests do not find the token
    // expired and log in again by themselves.
    const auto token = JwtUtility::EncodeJwt({{"exp", JwtUtility::UtcNowSeconds() + 3600}}, "k");
    goodLogIn = sdktest::Envelope({{"accessToken", token}, {"id", "acc"}, {"money", 20}, {"adsCountdown", json::object()}},
                                  true, "LOGIN_SUCCESS", "");
  }
  void TearDown() override {
    // The handler uses the mutex and the reply members, which are declared after the server and
    // would be destroyed before it. Resetting here ends the server while they still exist.
    server.reset();
    SdkFixture::TearDown();
  }

  void Answer(std::string text, std::string type = "application/json") {
    std::lock_guard lock(mutex);
    answer = std::move(text);
    answerType = std::move(type);
  }
  void AcceptLogIn(bool accept) {
    std::lock_guard lock(mutex);
    acceptLogIn = accept;
  }
  void AnswerAt(const std::string& path, std::string text) {
    std::lock_guard lock(mutex);
    special[path] = std::move(text);
  }
  // Leaves a logged-in account with 20 money and turns acceptance off again, so later log-ins get
  // the test's own answer. It returns void because ASSERT_TRUE needs that of the function it is
  // used in.
  void LogInForReal() {
    AcceptLogIn(true);
    ASSERT_TRUE(Await(ZorbelSupport::LoginAsync()).isSuccess);
    AcceptLogIn(false);
  }

  std::unique_ptr<testsupport::LoopbackServer> server;
  std::mutex mutex;
  std::string answer, answerType, goodLogIn;
  std::map<std::string, std::string> special;
  bool acceptLogIn = false;
  bool hold = false;
};

// Tells an unreadable reply from other failures by how the code starts: rfind from position 0 can
// match at the front only. An empty optional gives false, so a request that brought back no record
// does not pass.
bool Unreadable(const std::optional<ZorbelResultRequest>& record) {
  return record && !record->isSuccess && record->code && record->code->rfind("Unreadable reply: ", 0) == 0;
}

// A reply the SDK cannot read is a failed request, as a lost connection is:
// the first log-in builds the offline account, and no request hangs or throws.
TEST_F(ZorbelReplyTest, AnUnreadableReplyFailsEveryRequest) {
  struct Case {
    const char* name;
    const char* text;
    const char* type;
  };
  const Case cases[] = {
      {"an HTML page", "<!DOCTYPE html><html><body><h1>Sign in to the network</h1></body></html>", "text/html"},
      {"truncated JSON", R"({"isSuccess":true,"statusCode":200,"data":{"accessToken":"ey)", "application/json"},
      {"a JSON array", R"([{"isSuccess":true}])", "application/json"},
      {"isSuccess of the wrong type", R"({"isSuccess":"yes","data":{}})", "application/json"},
      {"no body", "", "application/json"},
  };
  // Every request of the SDK after a log-in, each telling whether it came back as a failed request.
  struct Request {
    const char* name;
    std::function<bool(ZorbelUser&)> failed;
  };
  const Request requests[] = {
      {"account reload", [this](ZorbelUser&) { return Unreadable(Await(ZorbelSupport::RefreshUserAsync())); }},
      {"progress push",
       [this](ZorbelUser& user) {
         // A real change must come first, since pushing unchanged values answers with a successful
         // duplicate and sends nothing.
         user.SetCoin(user.Coin() + 1);
         return Unreadable(Await(user.SaveAllAsync()));
       }},
      {"money read", [this](ZorbelUser& user) { return Unreadable(Await(user.GetMoneyAsync())); }},
      {"spend", [this](ZorbelUser& user) { return Unreadable(Await(user.UseMoneyAsync(5))); }},
      {"reward receipt",
       [this](ZorbelUser&) {
         ZorbelReward reward;
         reward.id = "r1";
         return Unreadable(Await(reward.ReceivedAsync()));
       }},
      {"win and lose", [this](ZorbelUser& user) { return Unreadable(Await(user.SetWinLoseAsync(true))); }},
      {"announcement",
       [this](ZorbelUser&) {
         // Without an adapter the façade answers success at once and announces nothing, so one is
         // put in place for this request and removed afterwards.
         auto& ads = engine::World::Get().CreateEntity("Ads").AddComponent<CountingAds>();
         ZorbelSupport::SetAds(&ads);
         const bool failed =
             !Await(ZorbelSupport::ShowVideoRewardAsync(RewardAdsPosition::Normal, "gameplayCD", "")).isSuccess;
         ZorbelSupport::SetAds(nullptr);
         return failed && ads.shows == 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the account and token of the case before, so the log-in below is a first one and has
    // to build the offline account.
    NewRun();
    Answer(c.text, c.type);
    auto login = Await(ZorbelSupport::LoginAsync());
    EXPECT_TRUE(Unreadable(login)) << login.ToString();
    EXPECT_NE(ZorbelSupport::GetUser(), nullptr);  // the offline account
    EXPECT_FALSE(ZorbelSupport::IsLoggeds());

    LogInForReal();
    auto& user = *ZorbelSupport::GetUser();
    // The requests share one account, so damage done by any of them shows in the checks. The spend
    // of 5, for one, must leave 20 and not 15.
    for (const auto& request : requests) {
      SCOPED_TRACE(request.name);
      EXPECT_TRUE(request.failed(user));
      EXPECT_EQ(user.Money(), 20);
      // A log-in without a connection clears this flag; a failed request after a log-in must not.
      EXPECT_TRUE(ZorbelSupport::IsLoggeds());
    }
  }
}

// A success reply without the member its request needs, or with it of the
// wrong type, is unreadable too; the rest of the envelope changes nothing.
TEST_F(ZorbelReplyTest, ASuccessReplyWithoutWhatItsRequestNeedsIsAFailure) {
  const std::string ok = R"({"isSuccess":true,"statusCode":200,"success":{"code":"OK","message":"ok"})";
  auto with = [&ok](const std::string& member) { return ok.substr(0, ok.size() - 1) + "," + member + "}"; };
  struct Case {
    const char* name;
    std::string reply;
  };
  const Case logIns[] = {
      {"no data", ok},
      {"data of the wrong type", with(R"("data":"acc")")},
      {"no access token", with(R"("data":{"id":"acc"})")},
      {"access token of the wrong type", with(R"("data":{"id":"acc","accessToken":7})")},
  };
  for (const auto& c : logIns) {
    SCOPED_TRACE(c.name);
    // A new run per case, so the offline account and the empty token seen below come from this
    // log-in alone.
    NewRun();
    Answer(c.reply);
    EXPECT_TRUE(Unreadable(Await(ZorbelSupport::LoginAsync())));
    EXPECT_NE(ZorbelSupport::GetUser(), nullptr);
    EXPECT_EQ(ZorbelHttpSupport::Token(), "");
  }

  LogInForReal();
  // The lambdas below use this reference, so the second loop stays within one run; a new run would
  // drop the account they refer to.
  auto& user = *ZorbelSupport::GetUser();
  struct RequestCase {
    const char* name;
    const char* path;
    std::string reply;
    std::function<std::optional<ZorbelResultRequest>()> send;
  };
  const RequestCase requests[] = {
      {"reload without data", "/api/v1/user/info", ok, [&] { return Await(ZorbelSupport::RefreshUserAsync()); }},
      {"reload with data of the wrong type", "/api/v1/user/info", with(R"("data":[1])"),
       [&] { return Await(ZorbelSupport::RefreshUserAsync()); }},
      {"money read without data", "/api/v1/user/money", ok, [&] { return Await(user.GetMoneyAsync()); }},
      {"money read with data of the wrong type", "/api/v1/user/money", with(R"("data":{"money":9})"),
       [&] { return Await(user.GetMoneyAsync()); }},
      {"spend with a money figure of the wrong type", "/api/v1/user/money", with(R"("data":{"money":"lots"})"),
       [&] { return Await(user.UseMoneyAsync(5)); }},
  };
  for (const auto& c : requests) {
    SCOPED_TRACE(c.name);
    // Replaces the reply set earlier for the same path, which matters because three cases share
    // the money path.
    AnswerAt(c.path, c.reply);
    EXPECT_TRUE(Unreadable(c.send()));
    EXPECT_EQ(user.Money(), 20);
  }
}

// Every request waits as long as the settings say, not a fixed 20 s.
TEST_F(ZorbelReplyTest, RequestsUseTheConfiguredTimeout) {
  SetConfig("requestTimeoutSeconds", 1);
  {
    // The handler reads the flag on a server thread, so it is set under the mutex and before the
    // request starts.
    std::lock_guard lock(mutex);
    hold = true;
  }
  // Not awaited at once, so that the frames it may take can be bounded below.
  auto login = ZorbelSupport::LoginAsync();
  // Ample frame time for 1 s of real time (each frame waits on the sockets), far too little for 20 s.
  ASSERT_TRUE(driver->RunUntil([&] { return login.IsDone(); }, 150.0));
  EXPECT_EQ(login.Result().code, "Request timeout");
  // Lets the handler out of its wait, so that no request is still held when the server is torn
  // down.
  server->Release();
}

}  // namespace
