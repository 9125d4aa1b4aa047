/*
 * Turns a back-end reply or a local outcome into one result record. Parse starts from a default
 * record, which is a failure without texts, and fills in what the JSON really holds, so a reply of
 * the wrong shape reads as a failure.
 */
#include "sdk/Networld/ZorbelResultRequest.h"

#include <nlohmann/json.hpp>

namespace Zorbel::SDK::Ads {

namespace {
// A member "as text": strings unchanged, other scalars in their JSON form, null as absent.
std::optional<std::string> TextMember(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}
}  // namespace

ZorbelResultRequest ZorbelResultRequest::Parse(const nlohmann::json& reply) {
  ZorbelResultRequest record;
  if (!reply.is_object()) return record;
  auto flag = reply.find("isSuccess");
  // Only a JSON true counts: a 1 or the string "true" leaves the record failed. The end check must
  // stay first, because the iterator is read after it.
  record.isSuccess = flag != reply.end() && flag->is_boolean() && flag->get<bool>();
  auto success = reply.find("success");
  if (success != reply.end() && success->is_object()) {
    record.code = TextMember(*success, "code");
    record.message = TextMember(*success, "message");
  }
  return record;
}

ZorbelResultRequest ZorbelResultRequest::CreateResultFail(std::optional<std::string> error) {
  ZorbelResultRequest record;
  // Copied here and moved on the next line: swapped, the code would get a moved-from text.
  record.code = error;
  record.message = std::move(error);
  return record;
}

ZorbelResultRequest ZorbelResultRequest::CreateResultSuccess() {
  ZorbelResultRequest record;
  record.isSuccess = true;
  return record;
}

std::string ZorbelResultRequest::ToString() const {
  return "ResultRequest { isSuccess = " + std::string(isSuccess ? "True" : "False") + ", code = " + code.value_or("") +
         ", message = " + message.value_or("") + ", coin = " + std::to_string(coin) + ", exp = " + std::to_string(exp) +
         " }";
}

}  // namespace Zorbel::SDK::Ads
