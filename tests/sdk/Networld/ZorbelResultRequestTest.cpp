#include "sdk/Networld/ZorbelResultRequest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Zorbel::SDK::Ads::ZorbelResultRequest;

TEST(ZorbelResultRequest, FailureReadsAsItsTextForm) {
  EXPECT_EQ(ZorbelResultRequest::CreateResultFail("No Token").ToString(),
            "ResultRequest { isSuccess = False, code = No Token, message = No Token, coin = -1, exp = -1 }");
  EXPECT_EQ(ZorbelResultRequest::CreateResultSuccess().ToString(),
            "ResultRequest { isSuccess = True, code = , message = , coin = -1, exp = -1 }");
}

TEST(ZorbelResultRequest, ParseReadsFlagAndSuccessObject) {
  struct Case {
    const char* reply;
    bool isSuccess;
    std::optional<std::string> code;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {R"({"isSuccess":true,"statusCode":200,"data":{},"success":{"code":"LOGIN_SUCCESS","message":"Login success "}})",
       true, "LOGIN_SUCCESS", "Login success "},
      {R"({"isSuccess":false,"success":{"code":"BAD"}})", false, "BAD", std::nullopt},
      {R"({"data":{}})", false, std::nullopt, std::nullopt},
      {R"({"isSuccess":"true"})", false, std::nullopt, std::nullopt},
      {R"([1,2])", false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto record = ZorbelResultRequest::Parse(nlohmann::json::parse(c.reply));
    EXPECT_EQ(record.isSuccess, c.isSuccess) << c.reply;
    EXPECT_EQ(record.code, c.code) << c.reply;
    EXPECT_EQ(record.message, c.message) << c.reply;
    EXPECT_EQ(record.coin, -1);
    EXPECT_EQ(record.exp, -1);
  }
}

}  // namespace
