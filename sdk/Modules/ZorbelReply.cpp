#include "sdk/Modules/ZorbelReply.h"

#include <stdexcept>

#include "engine/Core/Log.h"

namespace Zorbel::SDK::Ads::detail {

namespace {

Reply Failed(std::optional<std::string> error) {
  Reply reply;
  reply.outcome = Reply::Outcome::Failed;
  reply.record = ZorbelResultRequest::CreateResultFail(error);
  reply.error = std::move(error);
  return reply;
}

nlohmann::ordered_json ParseEnvelope(const std::optional<std::string>& text) {
  if (!text) throw std::runtime_error("the reply has no text");
  auto envelope = nlohmann::ordered_json::parse(*text);
  if (!envelope.is_object()) throw std::runtime_error("the reply is not a JSON object: " + text->substr(0, 200));
  if (auto flag = envelope.find("isSuccess"); flag != envelope.end() && !flag->is_boolean()) {
    throw std::runtime_error("\"isSuccess\" is not a boolean: " + flag->dump());
  }
  return envelope;
}

}  // namespace

Reply ReadReply(const WebRequest& request, const ReplyCheck& check) {
  if (IsTransportFailure(request)) return Failed(request.error);
  if (request.result != TransferResult::Success) return {};
  Reply reply;
  try {
    reply.envelope = ParseEnvelope(request.text);
    reply.record = ZorbelResultRequest::Parse(reply.envelope);
    if (check) check(reply.envelope, reply.record);
  } catch (const std::exception& e) {
    const std::string error = std::string("Unreadable reply: ") + e.what();
    engine::Log::Error(error);
    return Failed(error);
  }
  reply.outcome = Reply::Outcome::Received;
  return reply;
}

std::optional<ZorbelResultRequest> ReadResult(const WebRequest& request, const ReplyCheck& check) {
  return ReadReply(request, check).Record();
}

const nlohmann::ordered_json& RequiredMember(const nlohmann::ordered_json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) throw std::runtime_error(std::string("\"") + name + "\" is missing");
  return *it;
}

const nlohmann::ordered_json& RequiredObject(const nlohmann::ordered_json& object, const char* name) {
  const auto& member = RequiredMember(object, name);
  if (!member.is_object()) throw std::runtime_error(std::string("\"") + name + "\" is not an object: " + member.dump());
  return member;
}

}  // namespace Zorbel::SDK::Ads::detail
