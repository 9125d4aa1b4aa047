#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace woodspin::server {

// Why a body was refused; always an HTTP 400 reply.
struct BodyError {
  std::string code;     // "INVALID_JSON", "MISSING_FIELD" or "INVALID_FIELD"
  std::string message;  // names the member, never echoes its value
};

template <class T>
using Parsed = std::variant<T, BodyError>;

struct LoginBody {
  std::optional<std::string> adsId;  // JSON null when the device has none
  std::string gamePackageId;
  std::string deviceId;
  int platform = 0;
  bool adMode = true;
};

struct ProgressBody {
  std::int32_t coin = 0;
  std::int32_t exp = 0;
  std::int32_t levelMapCurrent = 0;
  std::int32_t highRecord = 0;
  std::string gameData;  // Base64 text, checked to be Base64
};

struct MoneyBody {
  std::int32_t money = 0;
};

struct WinLoseBody {
  bool result = false;
};

enum class AdPosition { Normal = 0, Shop = 1, Intersitial = 2 };

struct TypeAdsBody {
  AdPosition typeAds = AdPosition::Normal;
  std::string typeAdsCountdown;  // cooldown key; empty for the rewarded interstitial
};

struct RewardReceivedBody {
  std::string rewardId;
};

// The ad network's signed server-to-server report of a completed rewarded view.
struct RewardCallbackBody {
  std::string transactionId;
  std::string userId;      // the advertising id (or the account id) the view was shown under
  std::string customData;  // the application id
  std::int64_t rewardAmount = 0;
  std::string rewardItem;
  std::string signature;  // lower-case hex HMAC-SHA256
};

enum class OfferWall { Tapjoy, Fyber };
// "tapjoy" or "fyber": the wall's name in its callback path and signed text.
std::string_view OfferWallName(OfferWall wall);

// An offer wall's signed server-to-server report of diamonds a user earned on it.
struct OfferWallCallbackBody {
  std::string transactionId;  // the wall's unique id of this credit
  std::string userId;         // the advertising id (or the account id) the wall was opened under
  std::string appKey;         // the game's key on that wall: its "tapJoy"."key" or "fyber"."appId"
  std::int64_t amount = 0;    // diamonds, 1 to kMaxOfferWallCredit
  std::string signature;      // lower-case hex HMAC-SHA256
};

// The most diamonds one offer-wall callback may credit.
inline constexpr std::int64_t kMaxOfferWallCredit = 1000000;

// Every parser accepts only a JSON object with the members it names, of the right types;
// other members are ignored.
Parsed<LoginBody> ParseLoginBody(std::string_view text);
Parsed<ProgressBody> ParseProgressBody(std::string_view text);
Parsed<MoneyBody> ParseMoneyBody(std::string_view text);
Parsed<WinLoseBody> ParseWinLoseBody(std::string_view text);
Parsed<TypeAdsBody> ParseTypeAdsBody(std::string_view text);
Parsed<RewardReceivedBody> ParseRewardReceivedBody(std::string_view text);
Parsed<RewardCallbackBody> ParseRewardCallbackBody(std::string_view text);
Parsed<OfferWallCallbackBody> ParseOfferWallCallbackBody(std::string_view text);

// The longest id, key or name the server stores.
inline constexpr std::size_t kMaxIdLength = 128;

}  // namespace woodspin::server
