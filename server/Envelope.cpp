#include "server/Envelope.h"

namespace woodspin::server {

std::string Reply::Body() const {
  nlohmann::json envelope = {
      {"isSuccess", isSuccess},
      {"statusCode", statusCode},
      {"data", data},
      {"success", {{"code", code}, {"message", message}}},
  };
  // Stored texts are validated UTF-8; replacing keeps a reply possible even if one is not.
  return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Reply Success(std::string code, std::string message, nlohmann::json data) {
  Reply reply;
  reply.code = std::move(code);
  reply.message = std::move(message);
  reply.data = std::move(data);
  return reply;
}

Reply Refusal(int statusCode, std::string code, std::string message, nlohmann::json data) {
  Reply reply = Success(std::move(code), std::move(message), std::move(data));
  reply.isSuccess = false;
  reply.statusCode = statusCode;
  return reply;
}

Reply Failure(int httpStatus, std::string code, std::string message) {
  Reply reply = Refusal(httpStatus, std::move(code), std::move(message));
  reply.httpStatus = httpStatus;
  return reply;
}

}  // namespace woodspin::server
