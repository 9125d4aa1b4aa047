/*
 * Runs the scripted SDK checks as one coroutine, each step awaited before the next begins. The
 * account checks share `TestAccount`: `Info` says what to read and how far it should move, `Act`
 * performs the operation, and a new log-in precedes the comparison. A failed check is logged and
 * the sequence goes on, whereas an exception, such as the one from `CurrentUser` without an
 * account, ends it there. The configuration reads can also be started on their own through
 * `TestGameConfig`.
 */
#include "sdk/TestScreens/UnitTestAdsMob.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Core/Log.h"
#include "engine/Storage/Preferences.h"
#include "engine/Tasks/Scheduler.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/TestScreens/TestGameConfigRecords.h"

namespace Zorbel::SDK::Ads::GoogleAdsMob {

using engine::Clock;
using engine::Log;

namespace {

// Seconds on the real clock, waited before each step that is announced as running with an expired
// token.
constexpr double TokenExpiryWait = 6.0;
constexpr double WinLoseSpacing = 2.0;

// Throws instead of returning null, so callers can use the reference unchecked. Fetch it anew
// after a log-in rather than keeping an old one.
ZorbelUser& CurrentUser() {
  auto* user = ZorbelLoginSupport::User();
  if (!user) throw std::runtime_error("no current account: log in first");
  return *user;
}

struct CheckInfo {
  const char* name;
  // The value under test, noted before the action; null notes nothing.
  int (*read)(const ZorbelUser&);
  // The expected difference between the value after the reload and the noted one. With 100, a
  // noted 250 must come back as 350.
  int change;
};

// The amounts here must agree with those in `Act`: `AddMoney` expects -1 because `Act` spends one
// unit, so 10 must become 9. A check with a null `read` needs its own branch in `TestAccount`,
// since the general comparison calls `read` without testing it.
CheckInfo Info(UnitTestAdsMob::AccountCheck check) {
  using C = UnitTestAdsMob::AccountCheck;
  switch (check) {
    case C::AddCoin: return {"TestAddCoin", [](const ZorbelUser& u) { return u.Coin(); }, 100};
    case C::AddExp: return {"TestAddExp", [](const ZorbelUser& u) { return u.Exp(); }, 100};
    case C::AddMoney: return {"TestAddMoney", [](const ZorbelUser& u) { return u.Money(); }, -1};
    case C::SetLevelMapCurrent:
      return {"TestSetLevelMapCurrentAync", [](const ZorbelUser& u) { return u.LevelMapCurrent(); }, 4};
    case C::SetHighRecord: return {"TestSetHighRecord", nullptr, 0};
    case C::SetWin: return {"TestSetWin", [](const ZorbelUser& u) { return u.Win(); }, 1};
    case C::SetLose: return {"TestSetLose", [](const ZorbelUser& u) { return u.Lose(); }, 1};
    case C::SetData: return {"TestSetData", nullptr, 0};
  }
  throw std::logic_error("unknown account check");
}

// The indented JSON text of an object whose one member "data" is "abc".
std::string AbcDataText() { return nlohmann::json{{"data", "abc"}}.dump(4); }

// `user` is held by reference across the await, so the account must outlive the operation. An
// empty result is possible and is treated by `TestAccount` as a failure.
engine::Task<std::optional<ZorbelResultRequest>> Act(UnitTestAdsMob::AccountCheck check, ZorbelUser& user) {
  using C = UnitTestAdsMob::AccountCheck;
  switch (check) {
    case C::AddCoin: co_return co_await user.AddCoinAsync(100);
    case C::AddExp: co_return co_await user.AddExpAsync(100);
    case C::AddMoney: co_return co_await user.UseMoneyAsync(1);
    case C::SetLevelMapCurrent: co_return co_await user.SetLevelMapCurrentAsync(4);
    case C::SetHighRecord: co_return co_await user.SetHighRecordAsync(UnitTestAdsMob::HighRecordValue);
    case C::SetWin: co_return co_await user.SetWinLoseAsync(true);
    case C::SetLose: co_return co_await user.SetWinLoseAsync(false);
    case C::SetData: co_return co_await user.SaveDataAsync(AbcDataText());
  }
  throw std::logic_error("unknown account check");
}

bool HoldsAbcData(const std::string& text) {
  // The last argument turns parse exceptions off: malformed text gives a discarded value, which is
  // not an object, so it returns false below. Other members beside "data" don't matter.
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_object()) return false;
  auto it = parsed.find("data");
  return it != parsed.end() && it->is_string() && it->get<std::string>() == "abc";
}

void Report(const std::string& member, bool passed) {
  if (passed) {
    Log::Info("GameConfig " + member + " pass");
  } else {
    Log::Error("GameConfig " + member + " fail");
  }
}

}  // namespace

void UnitTestAdsMob::Test() {
  // The name must match the one `IsTestRunning` asks for.
  operations_.Start(*this, "Test", [this] { return Sequence(); });
}

engine::Task<> UnitTestAdsMob::Sequence() {
  // Comes first so that the first log-in starts without stored preferences; the log-ins after it
  // run with whatever that one has stored. This wipes every preference, not just those of the
  // checks.
  engine::Preferences::DeleteAll();
  co_await TestLogin();
  Log::Info("TestLogin with Token");
  co_await TestLogin();
  Log::Info("TestLogin with Token Expried");
  co_await engine::Delay(TokenExpiryWait, Clock::Real);
  co_await TestLogin();

  co_await TestShowVideo(RewardAdsPosition::Normal);
  co_await TestShowVideo(RewardAdsPosition::Shop);
  co_await TestShowInterstitial();
  co_await TestLoadBanner();
  co_await TestAddCoin();

  // Steps 6 and 7 are the same round of account checks; the second ends with the game data.
  for (int round = 0; round < 2; ++round) {
    Log::Info("TestLogin with Token Expried");
    co_await engine::Delay(TokenExpiryWait, Clock::Real);
    co_await TestAddCoin();
    co_await TestAddExp();
    co_await TestAddMoney();
    co_await TestSetLevelMapCurrentAync();
    co_await TestSetHighRecord();
    co_await TestSetWin();
    co_await engine::Delay(WinLoseSpacing, Clock::Real);
    co_await TestSetLose();
  }
  co_await TestSetData();

  Log::Info("TestLogin with Token Expried");
  co_await engine::Delay(TokenExpiryWait, Clock::Real);
  co_await TestSetData();
  // Called directly, not through `TestGameConfig`, so an exception here isn't caught in this
  // function and the handlers below are then not registered.
  TestParseGameConfig();
  ReadGameConfig();

  // Registered last; these two checks report only when the connection changes later. The handlers
  // capture nothing, so they don't depend on this screen still existing.
  ZorbelSupport::SetOnInternetConnected([] { Log::Info("On Internet Conected Pass"); });
  ZorbelSupport::SetOnInternetDisconnected([] { Log::Info("On Internet Disconected Pass"); });
}

engine::Task<> UnitTestAdsMob::TestLogin() {
  auto result = co_await ZorbelSupport::LoginAsync();
  // Both must hold: the call reports success and the log-in module agrees that an account is
  // logged in.
  if (result.isSuccess && ZorbelLoginSupport::IsLoggeds()) {
    Log::Info("TestLogin pass");
  } else {
    Log::Error("TestLogin fail");
  }
}

// The network replaces a shown rewarded ad only at its next reload pass, up to
// 5 s after the close: a show right after another would find nothing loaded
// and fail the check for a reason that is not the SDK's. So wait for one first.
engine::Task<> UnitTestAdsMob::TestShowVideo(RewardAdsPosition position) {
  // The deadline is fixed once, before the loop: starting at 20.0 it is 30.0, however many frames
  // pass. When it is reached the ad is shown anyway, and the result of that show decides the
  // check.
  const double giveUp = engine::Scheduler::Now(Clock::Real) + AdLoadSeconds;
  while (!ZorbelSupport::IsRewardedVideoAvailable() && engine::Scheduler::Now(Clock::Real) < giveUp) {
    co_await engine::NextFrame();
  }
  auto result = co_await ZorbelSupport::ShowVideoRewardAsync(position, "", "");
  if (result.isSuccess) {
    Log::Info(std::string("TestShowVideo ") + (position == RewardAdsPosition::Shop ? "Shop" : "Normal") + " pass");
  } else {
    Log::Error("TestShowVideo fali");
  }
}

engine::Task<> UnitTestAdsMob::TestShowInterstitial() {
  bool shown = co_await ZorbelSupport::ShowInterstitialAdAsync("");
  Log::Info(shown ? "TestShowInterstitial pass" : "TestShowInterstitial fail");
}

// The façade has no completion signal for a banner load: the adapter sets the
// flag when its banner has loaded, so the check waits for it, for a while.
engine::Task<> UnitTestAdsMob::TestLoadBanner() {
  ZorbelSupport::ShowBanner(ZorbelBannerPosition::BOTTOM, "Banner");
  const double giveUp = engine::Scheduler::Now(Clock::Real) + AdLoadSeconds;
  while (!ZorbelSupport::IsLoadBanner() && engine::Scheduler::Now(Clock::Real) < giveUp) co_await engine::NextFrame();
  // The flag decides, not the clock, so a banner that loads on the very last frame still passes.
  Log::Info(ZorbelSupport::IsLoadBanner() ? "LoadBanner pass" : "LoadBanner fail");
}

engine::Task<> UnitTestAdsMob::TestAccount(AccountCheck check) {
  const CheckInfo info = Info(check);
  ZorbelUser& user = CurrentUser();
  // Copied before the action, because the action may change the same account object. Noting it
  // afresh on every call lets the sequence repeat a check: a second `AddCoin` starts from the
  // total the first one left.
  const int noted = info.read ? info.read(user) : 0;
  auto result = co_await Act(check, user);
  if (!result || !result->isSuccess) {
    Log::Error(std::string(info.name) + " fail");
    co_return;
  }
  // The reload: a fresh read of the account from the back-end, merged with the local store.
  (void)co_await ZorbelLoginSupport::LoginAsync();
  // Fetched again because the log-in may have put another account object in place of `user`.
  ZorbelUser& reloaded = CurrentUser();
  bool passed = false;
  if (check == AccountCheck::SetHighRecord) {
    // Compared with the fixed value, not with a difference, so repeating the check gives the same
    // answer.
    passed = reloaded.HightRecord() == HighRecordValue;
  } else if (check == AccountCheck::SetData) {
    passed = HoldsAbcData(reloaded.GetData());
  } else {
    // For `SetLose` with 3 noted, the reloaded account must show 4; any other count fails.
    passed = info.read(reloaded) == noted + info.change;
  }
  if (passed) {
    Log::Info(std::string(info.name) + " pass");
  } else {
    Log::Error(std::string(info.name) + " fail");
  }
}

void UnitTestAdsMob::TestParseGameConfig() {
  // Tests only that the whole configuration converts to a `Root`; the values themselves are
  // compared in `ReadGameConfig`.
  if (CurrentUser().ParseGameConfigToObject<Root>()) {
    Log::Info("ParseGameConfigToObject pass");
  } else {
    Log::Error("ParseGameConfigToObject fail");
  }
}

void UnitTestAdsMob::TestGameConfig() {
  // A button press must not take the screen down; the error is the report.
  try {
    ReadGameConfig();
  } catch (const std::exception& e) {
    Log::Error(std::string("TestGameConfig: ") + e.what());
  }
}

// A mismatch is only logged, so the remaining members are still read, while an exception skips the
// rest. The JSON names and C++ types used here should stay in step with `Root`.
void UnitTestAdsMob::ReadGameConfig() {
  const ZorbelUser& user = CurrentUser();
  Report("number1", user.GetConfig<std::int32_t>("number1") == 1);
  Report("number2", user.GetConfig<double>("number2") == 2.2);
  // This value and the next don't fit in 32 bits, so they show that the 64-bit path keeps every
  // digit.
  Report("number3", user.GetConfig<std::int64_t>("number3") == 999999999999LL);
  Report("number4", user.GetConfig<std::int64_t>("number4") == -9999999999LL);
  Report("number5", user.GetConfig<double>("number5") == -2.2);
  Report("str1", user.GetConfig<std::string>("str1") == "abc");
  Report("str", user.GetConfig<std::string>("str") == "abc,abc,abc,abc,abc,abc,abc,abc,abc");
  Report("isBool1", user.GetConfig<bool>("isBool1"));
  Report("isBool2", !user.GetConfig<bool>("isBool2"));
  // The three arrays are compared by length only, but each element must still convert to its type.
  Report("jsonArr", user.GetConfig<std::vector<JsonArrItem>>("jsonArr").size() == 3);
  Report("numberArr", user.GetConfig<std::vector<std::int32_t>>("numberArr").size() == 2);
  Report("strArr", user.GetConfig<std::vector<std::string>>("strArr").size() == 3);
  Report("jsonItem", user.GetConfig<JsonItem>("jsonItem").number1 == 1);
}

}  // namespace Zorbel::SDK::Ads::GoogleAdsMob
