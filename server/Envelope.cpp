#include "server/Envelope.h"

#include "server/JsonText.h"

namespace woodspin::server {

std::string Reply::Body() const {
  // The envelope written around `data` instead of copied into a JSON object, its members in the
  // order such an object prints them (by name).
  std::string body;
  body.reserve(dataText.size() + code.size() + message.size() + 96);
  body += "{\"data\":";
  body += dataText.empty() ? JsonText(data) : dataText;
  body += isSuccess ? ",\"isSuccess\":true,\"statusCode\":" : ",\"isSuccess\":false,\"statusCode\":";
  body += std::to_string(statusCode);
  body += ",\"success\":{\"code\":";
  AppendJsonString(body, code);
  body += ",\"message\":";
  AppendJsonString(body, message);
  body += "}}";
  return body;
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
