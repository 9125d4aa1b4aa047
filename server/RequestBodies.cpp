/*
 * Turns the JSON text of a request into a typed body, or into a BodyError carrying a code and a
 * message. Every parser hands ParseWith a lambda that pulls members by name out of a BodyReader,
 * and the first one missing or malformed ends the parse by throwing Refused, which ParseWith
 * catches and returns as the error. The order of reads in a lambda therefore decides which fault a
 * client hears about when there are several. Members that no lambda asks for are ignored.
 */
#include "server/RequestBodies.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "server/Crypto.h"

namespace woodspin::server {
namespace {

using nlohmann::json;

// Thrown inside a parser only, turned into a BodyError at its end.
struct Refused {
  BodyError error;
};

// Never returns, so Member can dereference its iterator right after the check.
[[noreturn]] void Missing(const char* name) {
  throw Refused{{"MISSING_FIELD", std::string("Member \"") + name + "\" is missing."}};
}

[[noreturn]] void Invalid(const char* name, const char* expected) {
  throw Refused{{"INVALID_FIELD", std::string("Member \"") + name + "\" must be " + expected + "."}};
}

class BodyReader {
 public:
  // With exceptions turned off, bad syntax yields a discarded value; a parse exception would slip
  // past ParseWith, which catches only Refused.
  explicit BodyReader(std::string_view text) : body_(json::parse(text, nullptr, false)) {
    if (body_.is_discarded()) throw Refused{{"INVALID_JSON", "The body is not valid JSON."}};
    if (!body_.is_object()) throw Refused{{"INVALID_JSON", "The body must be a JSON object."}};
  }

  // The reference points into body_, so it must not outlive the reader. A member set to null
  // counts as present.
  const json& Member(const char* name) const {
    auto it = body_.find(name);
    if (it == body_.end()) Missing(name);
    return *it;
  }

  std::int64_t Integer(const char* name, std::int64_t low, std::int64_t high) const {
    const json& value = Member(name);
    // The library stores non-negative whole numbers as unsigned, and is_number_integer is true for
    // those too, so this test comes first. Comparing with `high` before casting keeps huge values
    // from wrapping negative. For platform (0 to 1), 2 fails here and -1 fails in the signed
    // branch; 1.0 is a float and matches neither.
    if (value.is_number_unsigned()) {
      auto v = value.get<std::uint64_t>();
      if (high >= 0 && v <= static_cast<std::uint64_t>(high) && static_cast<std::int64_t>(v) >= low) {
        return static_cast<std::int64_t>(v);
      }
    } else if (value.is_number_integer()) {
      auto v = value.get<std::int64_t>();
      if (v >= low && v <= high) return v;
    }
    Invalid(name, "a whole number in range");
  }

  std::int32_t Int32(const char* name) const {
    return static_cast<std::int32_t>(
        Integer(name, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  }

  bool Boolean(const char* name) const {
    const json& value = Member(name);
    if (!value.is_boolean()) Invalid(name, "true or false");
    return value.get<bool>();
  }

  std::string Text(const char* name) const {
    const json& value = Member(name);
    if (!value.is_string()) Invalid(name, "a string");
    return value.get<std::string>();
  }

  // A printable id: 1 to kMaxIdLength bytes, no control characters.
  std::string Id(const char* name, bool allowEmpty = false) const {
    std::string text = Text(name);
    if ((text.empty() && !allowEmpty) || text.size() > kMaxIdLength) Invalid(name, "a string of 1 to 128 characters");
    // Read as unsigned, UTF-8 bytes from 0x80 up pass; as signed chars they would be negative and
    // refused. An escaped NUL is refused too, which matters because PgConnection::Run passes
    // values as C strings.
    for (unsigned char c : text) {
      if (c < 0x20 || c == 0x7F) Invalid(name, "a string without control characters");
    }
    return text;
  }

  // The member must be there even when it has no value: null gives nullopt, while leaving it out
  // is MISSING_FIELD and an empty string INVALID_FIELD.
  std::optional<std::string> OptionalId(const char* name) const {
    if (Member(name).is_null()) return std::nullopt;
    return Id(name);
  }

 private:
  json body_;
};

template <class T, class Fill>
Parsed<T> ParseWith(std::string_view text, Fill fill) {
  try {
    BodyReader reader(text);
    T body;
    fill(reader, body);
    // Reached only when every read succeeded; a half-filled body is dropped on refusal.
    return body;
  } catch (const Refused& refused) {
    return refused.error;
  }
}

}  // namespace

std::string_view OfferWallName(OfferWall wall) { return wall == OfferWall::Tapjoy ? "tapjoy" : "fyber"; }

Parsed<LoginBody> ParseLoginBody(std::string_view text) {
  return ParseWith<LoginBody>(text, [](const BodyReader& r, LoginBody& b) {
    b.adsId = r.OptionalId("adsId");
    b.gamePackageId = r.Id("gamePackageId");
    b.deviceId = r.Id("deviceId");
    b.platform = static_cast<int>(r.Integer("platform", 0, 1));
    b.adMode = r.Boolean("adMode");
  });
}

Parsed<ProgressBody> ParseProgressBody(std::string_view text) {
  return ParseWith<ProgressBody>(text, [](const BodyReader& r, ProgressBody& b) {
    b.coin = r.Int32("coin");
    b.exp = r.Int32("exp");
    b.levelMapCurrent = r.Int32("levelMapCurrent");
    b.highRecord = r.Int32("highRecord");
    b.gameData = r.Text("gameData");
    // Decoding is only a check here; the body keeps the encoded text.
    if (!Base64Decode(b.gameData)) Invalid("gameData", "Base64 text");
  });
}

Parsed<MoneyBody> ParseMoneyBody(std::string_view text) {
  return ParseWith<MoneyBody>(text, [](const BodyReader& r, MoneyBody& b) { b.money = r.Int32("money"); });
}

Parsed<WinLoseBody> ParseWinLoseBody(std::string_view text) {
  return ParseWith<WinLoseBody>(text, [](const BodyReader& r, WinLoseBody& b) { b.result = r.Boolean("result"); });
}

Parsed<TypeAdsBody> ParseTypeAdsBody(std::string_view text) {
  return ParseWith<TypeAdsBody>(text, [](const BodyReader& r, TypeAdsBody& b) {
    // Read first, since it decides whether typeAdsCountdown is required; the range check comes
    // before the cast to the enum.
    b.typeAds = static_cast<AdPosition>(r.Integer("typeAds", 0, 2));
    // The rewarded interstitial restarts no cooldown and sends no key.
    if (b.typeAds != AdPosition::Intersitial) b.typeAdsCountdown = r.Id("typeAdsCountdown");
  });
}

Parsed<RewardReceivedBody> ParseRewardReceivedBody(std::string_view text) {
  return ParseWith<RewardReceivedBody>(text,
                                       [](const BodyReader& r, RewardReceivedBody& b) { b.rewardId = r.Id("rewardId"); });
}

Parsed<RewardCallbackBody> ParseRewardCallbackBody(std::string_view text) {
  return ParseWith<RewardCallbackBody>(text, [](const BodyReader& r, RewardCallbackBody& b) {
    b.transactionId = r.Id("transactionId");
    b.userId = r.Id("userId");
    b.customData = r.Id("customData");
    b.rewardAmount = r.Integer("rewardAmount", 0, std::numeric_limits<std::int32_t>::max());
    // May be empty, but must still be present as a string.
    b.rewardItem = r.Id("rewardItem", true);
    b.signature = r.Id("signature");
  });
}

Parsed<OfferWallCallbackBody> ParseOfferWallCallbackBody(std::string_view text) {
  return ParseWith<OfferWallCallbackBody>(text, [](const BodyReader& r, OfferWallCallbackBody& b) {
    b.transactionId = r.Id("transactionId");
    b.userId = r.Id("userId");
    b.appKey = r.Id("appKey");
    // Starts at 1, so a credit of zero is refused, unlike rewardAmount above.
    b.amount = r.Integer("amount", 1, kMaxOfferWallCredit);
    b.signature = r.Id("signature");
  });
}

}  // namespace woodspin::server
