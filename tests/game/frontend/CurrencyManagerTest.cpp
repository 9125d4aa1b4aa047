#include <vector>

#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/Storage/Preferences.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/CurrencyUI.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "tests/game/support/FrontendFixture.h"

namespace game::testing {
namespace {

using Zorbel::SDK::Ads::ZorbelSupport;

class CurrencyTest : public FrontendTest {
 protected:
  CurrencyManager& Currency() { return CurrencyManager::Instance(); }
  Zorbel::SDK::Ads::ZorbelUser& User() { return *ZorbelSupport::GetUser(); }
  CurrencyUI& Bar() { return *CurrencyBar().GetComponent<CurrencyUI>(); }
};

struct UseCoinCase {
  int held, spend, after;
  bool notified;
};

TEST_F(CurrencyTest, UseCoinTakesOnlyWhatIsHeld) {
  const UseCoinCase cases[] = {{249, 250, 249, false}, {250, 250, 0, true}, {300, 250, 50, true}, {0, 0, 0, true}};
  LogIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.held) + " spend " + std::to_string(c.spend));
    User().SetCoin(c.held);
    Currency().Initialize();
    std::vector<int> seen;
    const int id = Currency().OnCoinChanged.Add([&](int total) { seen.push_back(total); });
    User().SetCoin(-1);  // a marker: only a write through the manager changes it
    Currency().UseCoin(c.spend);
    Currency().OnCoinChanged.Remove(id);
    EXPECT_EQ(Currency().Coin(), c.after);
    EXPECT_EQ(seen, c.notified ? std::vector<int>{c.after} : std::vector<int>{});
    EXPECT_EQ(User().Coin(), c.notified ? c.after : -1);
  }
}

TEST_F(CurrencyTest, IncreaseCoinNotifiesBeforeTheAccountIsWrittenAndTheBarFollows) {
  LogIn();
  auto& bar = Bar();
  int accountCoinAtNotice = -2;
  Currency().OnCoinChanged.Add([&](int) { accountCoinAtNotice = User().Coin(); });
  Currency().IncreaseCoin(50);
  EXPECT_EQ(accountCoinAtNotice, 0);
  EXPECT_EQ(User().Coin(), 50);
  EXPECT_EQ(bar.goldText->Text(), "50");
}

TEST_F(CurrencyTest, DiamondsMirrorTheAccountAndEnoughIsAskedOfTheAccount) {
  serverMoney = 60;
  LogIn();
  auto& bar = Bar();
  Currency().Initialize();
  bar.Initialize();
  EXPECT_EQ(Currency().Diamond(), 60);
  EXPECT_EQ(bar.diamondText->Text(), "60");
  EXPECT_TRUE(Currency().HasEnoughDiamond(60));
  EXPECT_FALSE(Currency().HasEnoughDiamond(61));
  // A mirror that is ahead of the account does not count.
  Currency().UpdateDiamond(100);
  EXPECT_FALSE(Currency().HasEnoughDiamond(61));
}

TEST_F(CurrencyTest, ASpendLowersTheBarThroughTheAccountsEventAndOnlyOnce) {
  serverMoney = 60;
  LogIn();
  auto& bar = Bar();
  Currency().Initialize();
  driver_->Step(2);  // the manager subscribes to the account's money
  int successes = 0;
  auto first = Currency().UseDiamond(50, [&] { ++successes; });
  EXPECT_TRUE(ToastHelper::IsMessageStoppingGameShown());
  auto second = Currency().UseDiamond(50, [&] { ++successes; });  // a second press while the first waits
  EXPECT_TRUE(Await(std::move(first)));
  EXPECT_FALSE(Await(std::move(second)));
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(serverMoney, 10);
  EXPECT_EQ(SeenAt("/api/v1/user/money").size(), 1u);
  EXPECT_EQ(Currency().Diamond(), 10);
  EXPECT_EQ(bar.diamondText->Text(), "10");
}

TEST_F(CurrencyTest, AFailedSpendRunsTheFailureAndTellsThePlayerWhy) {
  struct Case {
    const char* name;
    std::function<void(FrontendTest&)> breakIt;
    bool lostConnection;
    const char* toast;
  };
  const Case cases[] = {
      {"no reply", [](FrontendTest& t) { t.Unreachable("/api/v1/user/money"); }, true, ""},
      {"server error", [](FrontendTest& t) { t.Refuse("/api/v1/user/money", "INTERNAL_ERROR"); }, true, ""},
      {"not enough on the back-end", [](FrontendTest& t) { t.Refuse("/api/v1/user/money", "NOT_ENOUGH_MONEY"); }, false,
       "Not Enough Diamond!"},
  };
  serverMoney = 60;
  LogIn();
  Currency().Initialize();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.breakIt(*this);
    TakeLostConnection();
    int failures = 0;
    EXPECT_FALSE(Await(Currency().UseDiamond(50, nullptr, [&] { ++failures; })));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(TakeLostConnection(), c.lostConnection);
    if (*c.toast) {
      EXPECT_EQ(ToastHelper::CurrentToast(), c.toast);
    }
    EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
    EXPECT_EQ(Currency().Diamond(), 60);
    Restore("/api/v1/user/money");
    driver_->RunFor(2.5);  // the toast goes
  }
}

// A screen that waits on a spend and is destroyed meanwhile: once sent, the
// spend reaches the back-end, so it is no failure. Nothing is reported to the
// gone screen, the wait message comes down and the diamonds follow the reply.
TEST_F(CurrencyTest, ASpendWhoseScreenIsDestroyedIsNoFailureAndTheDiamondsFollowTheReply) {
  struct Screen : engine::Component {};
  serverMoney = 60;
  LogIn();
  Currency().Initialize();
  driver_->Step(2);  // the manager subscribes to the account's money
  auto& entity = engine::World::Get().CreateEntity("Screen");
  int successes = 0, failures = 0;
  entity.AddComponent<Screen>().StartRoutine([&]() -> engine::Task<> {
    (void)co_await Currency().UseDiamond(50, [&] { ++successes; }, [&] { ++failures; });
  });
  engine::World::Get().Destroy(entity);
  driver_->RunFor(1.0);
  EXPECT_EQ(serverMoney, 10);
  EXPECT_EQ(User().Money(), 10);
  EXPECT_EQ(Currency().Diamond(), 10);
  EXPECT_EQ(successes + failures, 0);
  EXPECT_FALSE(TakeLostConnection());
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
  EXPECT_FALSE(Currency().IsSpending());
}

TEST_F(CurrencyTest, WithoutAnAccountCountsAreZeroAndASpendIsRefused) {
  // A run in which every log-in so far has been refused.
  Refuse("/api/v1/user/login", "LOGIN_FAILED");
  Restart(Exit::Clean);
  Currency().Initialize();
  EXPECT_EQ(Currency().Coin(), 0);
  EXPECT_EQ(Currency().Diamond(), 0);
  Currency().IncreaseCoin(5);
  EXPECT_EQ(Currency().Coin(), 5);
  EXPECT_FALSE(Currency().HasEnoughDiamond(1));
  EXPECT_FALSE(Await(Currency().UseDiamond(1)));
  EXPECT_TRUE(TakeLostConnection());
  EXPECT_TRUE(SeenAt("/api/v1/user/money").empty());
}

TEST_F(CurrencyTest, CoinsSurviveARestartAndAKillAndReachTheBackEndOnceItAnswers) {
  for (auto exit : {Exit::Clean, Exit::Kill}) {
    SCOPED_TRACE(exit == Exit::Clean ? "restart" : "kill");
    SetBackendReachable(true);
    LogIn();
    Currency().Initialize();
    const int before = Currency().Coin();
    Currency().IncreaseCoin(70);
    driver_->Step();  // the frame that made the change ends
    // The next start finds the back-end out of reach: the account comes from the device alone.
    SetBackendReachable(false);
    Restart(exit);
    ASSERT_NE(ZorbelSupport::GetUser(), nullptr);
    EXPECT_FALSE(ZorbelSupport::IsLoggeds());
    EXPECT_EQ(Currency().Coin(), before + 70);
    EXPECT_EQ(Bar().goldText->Text(), std::to_string(before + 70));
  }
  // Back online: the coins made offline are pushed with the next log-in.
  SetBackendReachable(true);
  LogIn();
  driver_->Step(3);
  EXPECT_EQ(serverCoin, Currency().Coin());
  EXPECT_GE(serverCoin, 140);
}

}  // namespace
}  // namespace game::testing
