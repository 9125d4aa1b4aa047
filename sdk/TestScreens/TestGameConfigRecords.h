#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

// The test game configuration that the scripted checks expect from the
// account. Members are named as in the JSON; a missing member keeps its
// default, a member of the wrong kind fails the whole conversion.
namespace Zorbel::SDK::Ads::GoogleAdsMob {

struct JsonItem {
  std::int32_t number1 = 0;
  double number2 = 0.0;
};

struct JsonArrItem {
  std::int32_t level = 0;
  std::int32_t hp = 0;
};

struct Root {
  std::int32_t number1 = 0;
  double number2 = 0.0;
  std::int64_t number3 = 0;
  std::int64_t number4 = 0;
  double number5 = 0.0;
  std::string str1;
  std::string str;
  bool isBool1 = false;
  bool isBool2 = false;
  std::vector<JsonArrItem> jsonArr;
  std::vector<std::int32_t> numberArr;
  std::vector<std::string> strArr;
  std::optional<JsonItem> jsonItem;
};

// Found by nlohmann's get<T>() (the account's GetConfig and ParseGameConfigToObject).
void from_json(const nlohmann::json& json, JsonItem& item);
void from_json(const nlohmann::json& json, JsonArrItem& item);
void from_json(const nlohmann::json& json, Root& root);

}  // namespace Zorbel::SDK::Ads::GoogleAdsMob
