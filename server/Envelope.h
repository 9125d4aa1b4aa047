#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace woodspin::server {

// One reply of the back-end: the HTTP status and the envelope
// {"isSuccess", "statusCode", "data", "success": {"code", "message"}}.
struct Reply {
  int httpStatus = 200;
  bool isSuccess = true;
  int statusCode = 200;
  nlohmann::json data;  // null unless the operation has a payload
  std::string dataText;  // the payload already written as JSON; when set, sent instead of `data`
  std::string code;
  std::string message;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string accountId;  // whom the request concerned, for the log only


  std::string Body() const;
};

// A completed operation: HTTP 200, "isSuccess" true.
Reply Success(std::string code, std::string message, nlohmann::json data = nullptr);
// The request was understood but the operation is refused (not enough money, nothing to confirm):
// HTTP 200 so the client reads "success", "isSuccess" false, `statusCode` says why.
Reply Refusal(int statusCode, std::string code, std::string message, nlohmann::json data = nullptr);
// The request itself is wrong or not allowed: the HTTP status and "statusCode" agree.
Reply Failure(int httpStatus, std::string code, std::string message);

}  // namespace woodspin::server
