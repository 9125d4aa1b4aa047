/*
 * Checks when the account sends its progress to the back-end and how its money follows the
 * answers. Progress changes reach the local store at once and are sent together after a wait of
 * about 60 s of game time, whereas money requests do not wait for that window. The tests advance
 * time by running frames, then count the recorded requests and read their bodies. The fixture
 * first lets the push caused by creating the account go out, so a test starts with nothing
 * waiting.
 */
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/ZorbelUser.h"
#include "tests/sdk/support/SdkFixture.h"

using namespace Zorbel::SDK::Ads;
using nlohmann::json;

namespace {

// An account whose construction push has gone out, so that only later changes send.
class ZorbelUserPushTest : public sdktest::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // Reads pushAccepted when a push arrives, so a test can switch refusal on and off between
    // pushes.
    Script("/api/v1/user", [this](const json&) { return pushAccepted ? sdktest::Envelope(json::object()) : sdktest::Envelope(json::object(), false, "BAD", "refused"); });
    user = ZorbelUser::FromServer(json{{"money", 20}, {"adsCountdown", json::object()}, {"coin", 5}});
    // Sends the push that creating the account scheduled, before its record is cleared. Its
    // values, coin 5 among them, become the accepted ones against which a duplicate is judged.
    driver->Step(2);
    seen.clear();
  }
  std::size_t Pushes() const { return SeenAt("/api/v1/user").size(); }

  std::shared_ptr<ZorbelUser> user;
  bool pushAccepted = true;
};

TEST_F(ZorbelUserPushTest, ChangesWithinTheWindowGoOutInOneRequest) {
  user->SetCoin(10);
  EXPECT_EQ(DataSave::GetInt("Coin", 0), 10);
  // The wait runs from the first change and the second does not restart it: 10 + 49.9 = 59.9 s
  // gives no push, and 0.2 s more gives one.
  driver->RunFor(10.0);
  user->SetCoin(11);
  EXPECT_EQ(DataSave::GetInt("Coin", 0), 11);
  driver->RunFor(49.9);
  EXPECT_EQ(Pushes(), 0u);
  driver->RunFor(0.2);
  ASSERT_EQ(Pushes(), 1u);
  // The body carries the latest coin, 11 and not 10, together with the fields that did not change.
  EXPECT_EQ(SeenAt("/api/v1/user")[0].body, (json{{"coin", 11}, {"exp", 0}, {"levelMapCurrent", 0}, {"highRecord", 0}, {"gameData", ""}}));
  EXPECT_FALSE(user->IsRunAutoSave());
}

TEST_F(ZorbelUserPushTest, TheWaitCountsGameTime) {
  struct Case {
    float timeScale;
    std::size_t pushesAfterSixtyRealSeconds;
  };
  for (auto [scale, pushes] : {Case{0.f, 0}, Case{1.f, 1}}) {
    SCOPED_TRACE(scale);
    seen.clear();
    // At scale 0 no game time passes, so 61 s leave the push waiting and the 61 s at scale 1
    // release it. At scale 1 it goes out in the first 61 s and the next 61 s add none.
    engine::Time::SetTimeScale(scale);
    // Counts up from the current value, so that each row is a real change; an unchanged value
    // would send nothing.
    user->SetExp(user->Exp() + 1);
    driver->RunFor(61.0);
    EXPECT_EQ(Pushes(), pushes);
    engine::Time::SetTimeScale(1.f);
    driver->RunFor(61.0);
    EXPECT_EQ(Pushes(), 1u);
  }
}

TEST_F(ZorbelUserPushTest, UnchangedValuesAreADuplicateThatSendsNothing) {
  // A duplicate is a success that never reaches the server. Its record holds the account's own
  // coin and exp and has no message.
  auto first = Await(user->SaveAllAsync());
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->code, "UPDATE_DUPLICATE");
  EXPECT_TRUE(first->isSuccess);
  EXPECT_EQ(first->coin, 5);
  EXPECT_EQ(first->exp, 0);
  EXPECT_EQ(first->message, std::nullopt);
  user->SetCoin(5);  // the same value still schedules a push, which sends nothing
  driver->RunFor(61.0);
  EXPECT_EQ(Pushes(), 0u);
}

TEST_F(ZorbelUserPushTest, AFailedPushIsNotRetriedButTheNextChangeSendsEverything) {
  pushAccepted = false;
  user->SetCoin(50);
  user->SetHightRecord(9);
  driver->RunFor(61.0);
  EXPECT_EQ(Pushes(), 1u);
  // Two more windows' worth of time without an attempt: a refusal does not schedule another push
  // by itself.
  driver->RunFor(120.0);
  EXPECT_EQ(Pushes(), 1u);

  // The refused values are not taken as sent: setting them again is no duplicate.
  pushAccepted = true;
  user->SetCoin(50);
  driver->RunFor(61.0);
  ASSERT_EQ(Pushes(), 2u);
  EXPECT_EQ(SeenAt("/api/v1/user")[1].body["coin"], 50);
  // The record was not set again, yet it goes out with the coin, because a push sends the whole
  // progress.
  EXPECT_EQ(SeenAt("/api/v1/user")[1].body["highRecord"], 9);
}

TEST_F(ZorbelUserPushTest, PushWithoutAConnectionFailsAndKeepsTheValuesLocal) {
  UseUnreachableBackend();
  user->SetCoin(77);
  driver->RunFor(61.0);
  // An attempt without a connection needs some time to fail, so frames run until the account no
  // longer reports a push under way.
  ASSERT_TRUE(driver->RunUntil([&] { return !user->IsRunAutoSave(); }, 10.0));
  EXPECT_EQ(DataSave::GetInt("Coin", 0), 77);
  auto retry = Await(user->SaveAllAsync());
  ASSERT_TRUE(retry.has_value());
  EXPECT_FALSE(retry->isSuccess);  // tried again, not a duplicate
  EXPECT_TRUE(retry->code.has_value());
}

TEST_F(ZorbelUserPushTest, ChangeCallbacksCarryTheNewValue) {
  std::vector<int> coins;
  std::string gameData;
  user->onChangeCoin += ZorbelAction<int>([&](int v) { coins.push_back(v); });
  user->onChangeGameData += ZorbelAction<const std::string&>([&](const std::string& v) { gameData = v; });
  // The callback gets the new total, 5 + 3 = 8, and not the amount added.
  Await(user->AddCoinAsync(3));
  Await(user->SaveDataAsync("level=2"));
  EXPECT_EQ(coins, std::vector<int>{8});
  EXPECT_EQ(gameData, "level=2");
  EXPECT_EQ(user->GetData(), "level=2");
  EXPECT_EQ(DataSave::GetString("GameData", ""), "level=2");
}

TEST_F(ZorbelUserPushTest, LocalOperations) {
  user->SetLevelMapCurrent(3);
  // This form adds to the level where the plain setter replaces it: 3 + 2 = 5. The high record's
  // counterpart below sets the value it is given.
  EXPECT_TRUE(Await(user->SetLevelMapCurrentAsync(2)).isSuccess);
  EXPECT_EQ(user->LevelMapCurrent(), 5);
  EXPECT_TRUE(Await(user->SetHighRecordAsync(7)).isSuccess);
  EXPECT_EQ(user->HightRecord(), 7);
  EXPECT_TRUE(Await(user->AddExpAsync(4)).isSuccess);
  EXPECT_EQ(user->Exp(), 4);
  // The window has not run out, so the push for these changes is still waiting.
  EXPECT_TRUE(seen.empty());
}

class MoneyTest : public ZorbelUserPushTest {};

TEST_F(MoneyTest, SpendingChecksAmountsBeforeAnyRequest) {
  struct Case {
    int amount;
    const char* message;
  };
  // 30 is more than the 20 held, and -5 is negative. The logged texts are Vietnamese: the first
  // says there is not enough money, the second that a negative number cannot be passed.
  for (auto [amount, message] : {Case{30, "Không đủ money"}, Case{-5, "money không thể truyền số âm"}}) {
    SCOPED_TRACE(amount);
    engine::Log::Clear();
    auto result = Await(user->UseMoneyAsync(amount));
    EXPECT_FALSE(result.isSuccess);
    // A spend turned down on the client has no code, whereas one refused by the server brings the
    // server's code.
    EXPECT_EQ(result.code, std::nullopt);
    EXPECT_EQ(result.coin, -1);
    EXPECT_TRUE(engine::Log::Contains(message));
    EXPECT_EQ(user->Money(), 20);
  }
  EXPECT_TRUE(seen.empty());
}

TEST_F(MoneyTest, SpendFollowsTheServersAnswer) {
  std::vector<int> changes;
  user->onChangeMoney += ZorbelAction<int>([&](int v) { changes.push_back(v); });
  ScriptText("/api/v1/user/money", sdktest::Envelope(json::object(), false, "NOT_ENOUGH", "refused"));
  // Spending all 20 passes the local check, so this refusal comes from the server; the money stays
  // and no callback runs.
  auto refused = Await(user->UseMoneyAsync(20));
  EXPECT_FALSE(refused.isSuccess);
  EXPECT_EQ(refused.code, "NOT_ENOUGH");
  EXPECT_EQ(user->Money(), 20);

  // With no money figure in the reply the account subtracts for itself: 20 - 20 = 0.
  ScriptText("/api/v1/user/money", sdktest::Envelope(json::object()));
  auto spent = Await(user->UseMoneyAsync(20));
  EXPECT_TRUE(spent.isSuccess);
  EXPECT_EQ(user->Money(), 0);
  EXPECT_EQ(changes, std::vector<int>{0});
  ASSERT_EQ(SeenAt("/api/v1/user/money").size(), 2u);
  // A spend travels as a negative amount.
  EXPECT_EQ(SeenAt("/api/v1/user/money")[1].body, (json{{"money", -20}}));

  UseUnreachableBackend();
  auto offline = Await(user->AddMoneyAsync(5));
  EXPECT_FALSE(offline.isSuccess);
  EXPECT_EQ(user->Money(), 0);
}

TEST_F(MoneyTest, ReadTakesDataAsTheMoneyAndFailsOnAnythingElse) {
  std::vector<int> changes;
  user->onChangeMoney += ZorbelAction<int>([&](int v) { changes.push_back(v); });
  ScriptText("/api/v1/user/money", R"({"isSuccess": true, "data": 150})");
  auto read = Await(user->GetMoneyAsync());
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->isSuccess);
  EXPECT_EQ(user->Money(), 150);
  EXPECT_EQ(changes, std::vector<int>{150});

  // Anything else is a failed read that leaves the money alone, a refusal included.
  for (const char* reply : {R"({"isSuccess": true, "data": {"money": 9}})", R"({"isSuccess": true})", "not json",
                            "[1]", R"({"isSuccess": false})"}) {
    SCOPED_TRACE(reply);
    ScriptText("/api/v1/user/money", reply);
    auto failed = Await(user->GetMoneyAsync());
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->isSuccess);
    EXPECT_EQ(user->Money(), 150);
    // Still the single change from the good read, so a failed read makes no callback.
    EXPECT_EQ(changes.size(), 1u);
  }
}

// The back-end answers a spend with the money it holds afterwards. A re-read
// (the one on regained focus) answered between the spend and its reply already
// counts the spend, which must not then be subtracted again.
TEST_F(MoneyTest, ASpendTakesTheServersMoneyAfterFigure) {
  std::vector<int> changes;
  user->onChangeMoney += ZorbelAction<int>([&](int v) { changes.push_back(v); });
  Script("/api/v1/user/money", [](const json& body) {
    // A read arrives with a null body and a spend with an object, which lets one path answer the
    // first with a bare 15 and the second with a money member.
    return std::optional<std::string>(body.is_null() ? sdktest::Envelope(15) : sdktest::Envelope({{"money", 15}}));
  });
  // Both start before either is awaited, so that they overlap. From 20, both replies set 15;
  // subtracting the 5 again after the read would give 10.
  auto reread = user->GetMoneyAsync();
  auto spend = user->UseMoneyAsync(5);
  EXPECT_TRUE(Await(std::move(reread))->isSuccess);
  EXPECT_TRUE(Await(std::move(spend)).isSuccess);
  EXPECT_EQ(user->Money(), 15);
  // Two entries with the same number: the callback runs even when the figure does not change.
  EXPECT_EQ(changes, (std::vector<int>{15, 15}));
}

TEST_F(MoneyTest, WinLoseWithoutAConnectionCarriesTheTransferError) {
  UseUnreachableBackend();
  auto result = Await(user->SetWinLoseAsync(true));
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->isSuccess);
  // Presence is checked first, since an empty code and an empty message would also compare equal.
  ASSERT_TRUE(result->code.has_value());
  EXPECT_EQ(result->code, result->message);
}

}  // namespace
