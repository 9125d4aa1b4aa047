#include <memory>

#include "engine/Core/Log.h"
#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/JwtUtility.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "tests/sdk/support/BackendProcess.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using nlohmann::json;

namespace {

enum class Mode { RealBackend, FakeServer };

// The account's life against the real back-end program on loopback, and the
// same sequence answered on the device by the offline server.
class AccountSequenceTest : public sdktest::SdkFixture, public ::testing::WithParamInterface<Mode> {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    if (GetParam() == Mode::RealBackend) {
      ASSERT_EQ(sdktest::BackendProcess::ProgramProblem(), "");
      backend = std::make_unique<sdktest::BackendProcess>(folder / "backend", "com.woodspin.test");
      ComeBack();
    } else {
      UseOfflineFakeServer();
    }
  }
  void TearDown() override {
    backend.reset();
    SdkFixture::TearDown();
  }

  void GoDown() {
    if (backend) backend->Stop();
    UseUnreachableBackend();
  }
  void ComeBack() {
    if (!backend) return UseOfflineFakeServer();
    backend->Start();
    UseBackend(backend->Origin(), backend->CaFile());
  }
  int ServerCoin() {
    if (!backend) return DataSave::GetInt("__coin", 0);
    return backend->Request("GET", "/api/v1/user/info", ZorbelHttpSupport::Token())["data"]["coin"].get<int>();
  }
  void SetServerMoney(int money) {
    if (!backend) return DataSave::SetInt("__money", money);
    backend->Operator({"accounts", "set-money", ZorbelSupport::GetUser()->Id().value(), std::to_string(money)});
  }
  void FinishPush(ZorbelUser& user) { ASSERT_TRUE(driver->RunUntil([&] { return !user.IsRunAutoSave(); }, 30.0)); }

  std::unique_ptr<sdktest::BackendProcess> backend;
};

TEST_P(AccountSequenceTest, LogInPushMoneyRenewalOfflineAndBack) {
  // Log-in builds the account.
  auto login = Await(ZorbelSupport::LoginAsync());
  ASSERT_TRUE(login.isSuccess) << login.ToString();
  ASSERT_TRUE(ZorbelSupport::IsLoggeds());
  auto* user = ZorbelSupport::GetUser();
  ASSERT_NE(user, nullptr);
  ASSERT_TRUE(user->Id().has_value());
  if (backend) {
    EXPECT_TRUE(ZorbelSupport::IsHasAds());
    EXPECT_EQ(user->GetConfig<int>("rate"), 2);
  }
  driver->Step(30);  // the construction's push

  // Progress changes go out in one push, 60 s of game time after the first change.
  user->SetCoin(10);
  driver->RunFor(30.0);
  user->SetCoin(20);
  driver->RunFor(29.0);
  EXPECT_NE(ServerCoin(), 20);
  driver->RunFor(1.5);
  FinishPush(*user);
  EXPECT_EQ(ServerCoin(), 20);

  // Money is the server's: reads and spends go through it.
  SetServerMoney(50);
  ASSERT_TRUE(Await(user->GetMoneyAsync()).value().isSuccess);
  EXPECT_EQ(user->Money(), 50);
  auto spend = Await(user->UseMoneyAsync(20));
  EXPECT_TRUE(spend.isSuccess) << spend.ToString();
  EXPECT_EQ(user->Money(), 30);
  if (backend) {
    EXPECT_EQ(backend->Request("GET", "/api/v1/user/money", ZorbelHttpSupport::Token())["data"], 30);
  }

  // An expired token is renewed by logging in again before the request.
  auto expiry = JwtUtility::UtcNowSeconds();
  JwtUtility::SetUtcClock([expiry] { return expiry + 200 * 365 * 86400LL; });
  engine::Log::Clear();
  auto renewedRead = Await(user->GetMoneyAsync());
  JwtUtility::SetUtcClock({});
  ASSERT_TRUE(renewedRead.has_value());
  EXPECT_TRUE(renewedRead->isSuccess);
  EXPECT_TRUE(engine::Log::Contains("Token Expired"));
  EXPECT_FALSE(ZorbelHttpSupport::Token().empty());
  EXPECT_EQ(ZorbelSupport::GetUser(), user);

  // A new run while the back-end is down plays on the offline account...
  NewRun();
  GoDown();
  EXPECT_FALSE(Await(ZorbelSupport::LoginAsync(), 30.0).isSuccess);
  EXPECT_FALSE(ZorbelSupport::IsLoggeds());
  auto* offline = ZorbelSupport::GetUser();
  ASSERT_NE(offline, nullptr);
  EXPECT_EQ(offline->Coin(), 20);
  offline->SetCoin(35);
  EXPECT_EQ(DataSave::GetInt("Coin", 0), 35);  // stored at once
  driver->RunFor(61.0);
  FinishPush(*offline);

  // ...and a later log-in reloads that same object; the next push carries the offline coins.
  ComeBack();
  ASSERT_TRUE(Await(ZorbelSupport::LoginAsync()).isSuccess);
  EXPECT_EQ(ZorbelSupport::GetUser(), offline);
  EXPECT_TRUE(ZorbelSupport::IsLoggeds());
  EXPECT_EQ(offline->Coin(), 35);
  offline->SetExp(1);
  driver->RunFor(61.0);
  FinishPush(*offline);
  EXPECT_EQ(ServerCoin(), 35);
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountSequenceTest, ::testing::Values(Mode::RealBackend, Mode::FakeServer),
                         [](const auto& info) { return info.param == Mode::RealBackend ? "RealBackend" : "FakeServer"; });

}  // namespace
