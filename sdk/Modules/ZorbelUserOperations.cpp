#include <map>

#include "sdk/Modules/Base64.h"
#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/JsonRead.h"
#include "sdk/Modules/ZorbelReply.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "engine/Tasks/Scheduler.h"

namespace Zorbel::SDK::Ads {

namespace {
constexpr double PushDelaySeconds = 60.0;

ZorbelResultRequest PlainFailure() { return ZorbelResultRequest{}; }

// The money an accepted change leaves, when the reply carries it as "data"."money".
std::optional<int> MoneyAfter(const nlohmann::ordered_json& envelope) {
  auto data = envelope.find("data");
  if (data == envelope.end() || !data->is_object()) return std::nullopt;
  auto money = data->find("money");
  if (money == data->end()) return std::nullopt;
  return detail::ToInt32(*money);
}

// Clears a flag however the routine ends, cancellation included.
struct ClearOnExit {
  bool& flag;
  ~ClearOnExit() { flag = false; }
};
}  // namespace

// Every progress setter: the value, the local store at once, the push, the callback.
template <class T, class Callback>
void ZorbelUser::SetProgress(T& field, T value, const char* storeKey, Callback& onChange) {
  field = std::move(value);
  if constexpr (std::is_same_v<T, std::string>) {
    DataSave::SetString(storeKey, field);
  } else {
    DataSave::SetInt(storeKey, field);
  }
  AutoSave();
  onChange(field);
}

void ZorbelUser::SetCoin(int value) { SetProgress(_coin, value, "Coin", onChangeCoin); }
void ZorbelUser::SetExp(int value) { SetProgress(_exp, value, "Exp", onChangeExp); }
void ZorbelUser::SetLevelMapCurrent(int value) { SetProgress(_levelMapCurrent, value, "LevelMapCurrent", onChangeLevelMapCurrent); }
void ZorbelUser::SetHightRecord(int value) { SetProgress(_highRecord, value, "HightRecord", onChangeHighRecord); }
void ZorbelUser::SetGameData(std::string value) { SetProgress(_gameData, std::move(value), "GameData", onChangeGameData); }

// Not a debounce: the first change starts the one wait and later changes ride along.
void ZorbelUser::AutoSave() {
  if (isRunAutoSave) return;
  isRunAutoSave = true;
  auto self = shared_from_this();
  engine::RunWithCancellation(engine::CancellationToken{}, [self] { return AutoSaveRoutine(self); }).Forget();
}

engine::Task<> ZorbelUser::AutoSaveRoutine(std::shared_ptr<ZorbelUser> self) {
  ClearOnExit clear{self->isRunAutoSave};
  co_await engine::Delay(PushDelaySeconds, engine::Clock::Game);
  (void)co_await self->SaveAllAsync();
}

void ZorbelUser::StartPush() {
  auto self = shared_from_this();
  engine::RunWithCancellation(engine::CancellationToken{}, [self]() -> engine::Task<> {
    (void)co_await self->SaveAllAsync();
  }).Forget();
}

engine::Task<std::optional<ZorbelResultRequest>> ZorbelUser::SaveAllAsync() {
  auto self = shared_from_this();
  try {
    auto gameData = detail::Base64Encode(_gameData);
    auto previous = cacheDataSyncServer;
    if (!cacheDataSyncServer.CheckAndUpdateCache(_coin, _exp, _highRecord, _levelMapCurrent, gameData)) {
      ZorbelResultRequest duplicate = ZorbelResultRequest::CreateResultSuccess();
      duplicate.code = "UPDATE_DUPLICATE";
      duplicate.coin = _coin;
      duplicate.exp = _exp;
      co_return duplicate;
    }
    auto sent = cacheDataSyncServer;
    nlohmann::ordered_json body;
    body["coin"] = _coin;
    body["exp"] = _exp;
    body["levelMapCurrent"] = _levelMapCurrent;
    body["highRecord"] = _highRecord;
    body["gameData"] = gameData;
    auto reply =
        co_await ZorbelHttpSupport::SendRequest("/api/v1/user", "PUT", body.dump(2), ZorbelHttpSupport::RequestTimeout());
    auto result = detail::ReadResult(reply);
    // A push the back-end did not take must not make the next one a duplicate,
    // or those values would never reach it in this run.
    if ((!result || !result->isSuccess) && cacheDataSyncServer == sent) cacheDataSyncServer = previous;
    co_return result;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("SaveAllAsync failed: ") + e.what());
    co_return ZorbelResultRequest::CreateResultFail(e.what());
  }
}

engine::Task<WebRequest> ZorbelUser::AddCurrency(std::string currency, int amount) {
  static const std::map<std::string, std::string> pathWords = {{"coin", "coin"},
                                                               {"money", "money"},
                                                               {"exp", "exp"},
                                                               {"levelMapCurrent", "level-map-current"},
                                                               {"highRecord", "high-record"}};
  auto word = pathWords.find(currency);
  if (word == pathWords.end()) throw std::invalid_argument("unknown currency " + currency);
  nlohmann::ordered_json body;
  body[currency] = amount;
  co_return co_await ZorbelHttpSupport::SendRequest("/api/v1/user/" + word->second, "PUT", body.dump(2),
                                                    ZorbelHttpSupport::RequestTimeout());
}

// Once sent, a money change reaches the back-end whoever waits for it, so the
// request and the bookkeeping belong to the account: a caller that stops
// waiting (its screen destroyed) leaves Money following the reply all the same.
engine::Task<ZorbelResultRequest> ZorbelUser::ChangeMoneyAsync(int change, const char* operation) {
  engine::CompletionSource<ZorbelResultRequest> outcome;
  auto self = shared_from_this();
  engine::RunWithCancellation(engine::CancellationToken{}, [self, change, operation, outcome]() mutable -> engine::Task<> {
    ZorbelResultRequest result = PlainFailure();
    try {
      result = co_await self->SendMoneyChange(change);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string(operation) + " failed: " + e.what());
    }
    outcome.SetResult(result);
  }).Forget();
  co_return co_await outcome.AsTask();
}

engine::Task<ZorbelResultRequest> ZorbelUser::SendMoneyChange(int change) {
  // The back-end answers an accepted change with the money it holds afterwards;
  // that figure, not a local sum, is what Money becomes.
  std::optional<int> moneyAfter;
  auto sent = co_await AddCurrency("money", change);
  auto reply = detail::ReadReply(sent, [&moneyAfter](const nlohmann::ordered_json& envelope, const ZorbelResultRequest& record) {
    if (record.isSuccess) moneyAfter = MoneyAfter(envelope);
  });
  if (!reply.Received() && !reply.Failed()) throw std::runtime_error("the money request ended without a result");
  if (reply.Received() && reply.record.isSuccess) {
    _money = moneyAfter.value_or(_money + change);
    onChangeMoney(_money);
  }
  co_return reply.record;
}

engine::Task<ZorbelResultRequest> ZorbelUser::UseMoneyAsync(int money) {
  if (money > _money) {
    engine::Log::Error("Không đủ money");
    co_return PlainFailure();
  }
  if (money < 0) {
    engine::Log::Error("money không thể truyền số âm");
    co_return PlainFailure();
  }
  co_return co_await ChangeMoneyAsync(-money, "UseMoneyAsync");
}

engine::Task<ZorbelResultRequest> ZorbelUser::AddMoneyAsync(int money) {
  if (money < 0) {
    engine::Log::Error("money không thể truyền số âm");
    co_return PlainFailure();
  }
  co_return co_await ChangeMoneyAsync(money, "AddMoneyAsync");
}

engine::Task<std::optional<ZorbelResultRequest>> ZorbelUser::GetMoneyAsync() {
  auto self = shared_from_this();
  auto sent =
      co_await ZorbelHttpSupport::SendRequest("/api/v1/user/money", "GET", "", ZorbelHttpSupport::RequestTimeout());
  // Read before assigning, so that a reply without a whole number leaves Money as it was.
  int money = 0;
  auto reply = detail::ReadReply(sent, [&money](const nlohmann::ordered_json& envelope, const ZorbelResultRequest& record) {
    if (record.isSuccess) money = detail::ToInt32(detail::RequiredMember(envelope, "data"));
  });
  if (!reply.Received()) co_return reply.Record();
  // A refusal carries no money figure; it must not read as an empty account.
  if (reply.record.isSuccess) {
    _money = money;
    onChangeMoney(_money);
  }
  co_return reply.record;
}

engine::Task<std::optional<ZorbelResultRequest>> ZorbelUser::SetWinLoseAsync(bool isWin) {
  auto self = shared_from_this();
  nlohmann::ordered_json body;
  body["result"] = isWin;
  auto reply = co_await ZorbelHttpSupport::SendRequest("/api/v1/user/win-lose", "PUT", body.dump(2),
                                                       ZorbelHttpSupport::RequestTimeout());
  co_return detail::ReadResult(reply);
}

engine::Task<ZorbelResultRequest> ZorbelUser::AddCoinAsync(int coin) {
  try {
    SetCoin(_coin + coin);
    co_return ZorbelResultRequest::CreateResultSuccess();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("AddCoinAsync failed: ") + e.what());
    co_return ZorbelResultRequest::CreateResultFail(e.what());
  }
}

engine::Task<ZorbelResultRequest> ZorbelUser::AddExpAsync(int exp) {
  try {
    SetExp(_exp + exp);
    co_return ZorbelResultRequest::CreateResultSuccess();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("AddExpAsync failed: ") + e.what());
    co_return ZorbelResultRequest::CreateResultFail(e.what());
  }
}

engine::Task<ZorbelResultRequest> ZorbelUser::SetHighRecordAsync(int highRecord) {
  try {
    SetHightRecord(highRecord);
    co_return ZorbelResultRequest::CreateResultSuccess();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("SetHighRecordAsync failed: ") + e.what());
    co_return PlainFailure();
  }
}

engine::Task<ZorbelResultRequest> ZorbelUser::SetLevelMapCurrentAsync(int levelMapCurrent) {
  try {
    SetLevelMapCurrent(_levelMapCurrent + levelMapCurrent);
    co_return ZorbelResultRequest::CreateResultSuccess();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("SetLevelMapCurrentAsync failed: ") + e.what());
    co_return PlainFailure();
  }
}

engine::Task<ZorbelResultRequest> ZorbelUser::SaveDataAsync(std::string data) {
  SetGameData(std::move(data));
  co_return ZorbelResultRequest::CreateResultSuccess();
}

engine::Task<> ZorbelUser::ResetData() {
  auto self = shared_from_this();
  (void)co_await UseMoneyAsync(_money);
  SetCoin(0);
  SetExp(0);
  SetLevelMapCurrent(0);
  SetGameData("");
  (void)co_await SaveAllAsync();
}

}  // namespace Zorbel::SDK::Ads
