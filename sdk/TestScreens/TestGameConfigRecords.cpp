/*
 * Converts the JSON of the test game configuration into `Root` and its nested records. Each
 * `from_json` names its members one by one and leaves the choice of conversion to the `Read`
 * overload that matches the field's type. All overloads look the key up through `Member`, which
 * decides what counts as absent.
 */
#include "sdk/TestScreens/TestGameConfigRecords.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "sdk/Modules/JsonRead.h"

namespace Zorbel::SDK::Ads::GoogleAdsMob {

namespace {

// Null means "keep the default": it is returned for a missing key and for an explicit JSON null
// alike. Anything but an object throws, so an array or a string in place of a record isn't taken
// for an empty one.
const nlohmann::json* Member(const nlohmann::json& json, const char* key) {
  if (!json.is_object()) throw std::runtime_error("a game configuration record must be a JSON object");
  auto it = json.find(key);
  return it == json.end() || it->is_null() ? nullptr : &*it;
}

void Read(const nlohmann::json& json, const char* key, std::int32_t& out) {
  if (auto* value = Member(json, key)) out = detail::ToInt32(*value);
}
void Read(const nlohmann::json& json, const char* key, std::int64_t& out) {
  if (auto* value = Member(json, key)) out = detail::ToInt64(*value);
}
void Read(const nlohmann::json& json, const char* key, bool& out) {
  if (auto* value = Member(json, key)) out = detail::ToBool(*value);
}
void Read(const nlohmann::json& json, const char* key, double& out) {
  auto* value = Member(json, key);
  if (!value) return;
  // Whole numbers pass too, so 2 reads as 2.0, but the text "2.2" throws, and the message names
  // the key.
  if (!value->is_number()) throw std::runtime_error(std::string("\"") + key + "\" is not a number");
  out = value->get<double>();
}
template <class T>
void Read(const nlohmann::json& json, const char* key, std::optional<T>& out) {
  // The optional stays as it was when the member is absent, so a caller can tell "no record" from
  // a record of defaults.
  if (auto* value = Member(json, key)) out = value->get<T>();
}
template <class T>
void Read(const nlohmann::json& json, const char* key, T& out) {
  // Serves strings and vectors; the exact overloads above win for the scalar types. Vector
  // elements are converted by the JSON library itself, and one element that fails to convert fails
  // the whole member.
  if (auto* value = Member(json, key)) out = value->get<T>();
}

}  // namespace

void from_json(const nlohmann::json& json, JsonItem& item) {
  Read(json, "number1", item.number1);
  Read(json, "number2", item.number2);
}

void from_json(const nlohmann::json& json, JsonArrItem& item) {
  Read(json, "level", item.level);
  Read(json, "hp", item.hp);
}

void from_json(const nlohmann::json& json, Root& root) {
  Read(json, "number1", root.number1);
  Read(json, "number2", root.number2);
  Read(json, "number3", root.number3);
  Read(json, "number4", root.number4);
  Read(json, "number5", root.number5);
  Read(json, "str1", root.str1);
  Read(json, "str", root.str);
  Read(json, "isBool1", root.isBool1);
  Read(json, "isBool2", root.isBool2);
  Read(json, "jsonArr", root.jsonArr);
  Read(json, "numberArr", root.numberArr);
  Read(json, "strArr", root.strArr);
  Read(json, "jsonItem", root.jsonItem);
}

}  // namespace Zorbel::SDK::Ads::GoogleAdsMob
