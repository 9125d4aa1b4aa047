/*
 * Checks the encoding, decoding, signing and expiry of JSON web tokens against a fixed clock.
 * Decoding does not verify the signature, so payload tests use a made-up one, while the signing
 * test recomputes the real one. Bad input is reported in two ways: DecodeJwt logs and returns
 * nothing, the other calls throw.
 */
#include "sdk/Modules/JwtUtility.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"

using Zorbel::SDK::Ads::JwtUtility;

namespace {

// The second at which the tests take place; expiry times are given relative to it.
constexpr std::int64_t Now = 1'900'000'000;

// The clock a test sets belongs to its engine, and goes with it.
class JwtUtilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Works because the driver member is built before SetUp runs, so there is an engine to hold
    // the clock.
    JwtUtility::SetUtcClock([] { return Now; });
    engine::Log::Clear();
  }
  engine::HeadlessDriver driver;
};

// Header and signature are fixed and the signature does not match the payload, so this suits only
// calls that do not verify it.
std::string TokenWithPayload(const std::string& payloadText) {
  return "eyJhbGciOiJIUzI1NiJ9." + JwtUtility::Base64UrlEncode(payloadText) + ".c2ln";
}

TEST_F(JwtUtilityTest, PayloadsDecodeWhateverTheirPadding) {
  // Payloads of 16, 17 and 18 bytes: unpadded lengths whose remainder by 4 is 2, 3 and 0.
  for (std::string payload : {R"({"exp":12345678})", R"({"exp":123456789})", R"({"exp":1234567890})", R"({"a":"é/?>~"})"}) {
    SCOPED_TRACE(payload);
    auto encoded = JwtUtility::Base64UrlEncode(payload);
    // The padding has to be left out when encoding and restored by length when decoding.
    EXPECT_EQ(encoded.find('='), std::string::npos);
    EXPECT_EQ(JwtUtility::Base64UrlDecode(encoded), payload);
    EXPECT_EQ(JwtUtility::DecodeJwt(TokenWithPayload(payload)), payload);
  }
  // "-" and "_" stand for "+" and "/": 0xfb 0xff encodes as "-_8".
  EXPECT_EQ(JwtUtility::Base64UrlEncode("\xfb\xff"), "-_8");
  EXPECT_EQ(JwtUtility::Base64UrlDecode("-_8"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // not UTF-8: replaced
  // One character carries only 6 bits, less than a byte, so no input encodes to this length.
  EXPECT_THROW(JwtUtility::Base64UrlDecode("a"), std::runtime_error);
  EXPECT_THROW(JwtUtility::Base64UrlDecode("ab*d"), std::runtime_error);
}

TEST_F(JwtUtilityTest, ExpiryBoundaryIsTheCurrentSecond) {
  struct Case {
    std::int64_t exp;
    bool expired;
  };
  // A token is still good in the very second named by exp and expires in the next one.
  for (auto [exp, expired] : {Case{Now - 1, true}, Case{Now, false}, Case{Now + 1, false}}) {
    SCOPED_TRACE(exp);
    auto token = JwtUtility::EncodeJwt(nlohmann::json{{"exp", exp}}, "secret");
    EXPECT_EQ(JwtUtility::IsTokenExpired(token), expired);
  }
}

TEST_F(JwtUtilityTest, MalformedTokens) {
  // Needs exactly three parts; here there are two, and below four are refused as well.
  EXPECT_EQ(JwtUtility::DecodeJwt("only.two"), std::nullopt);
  EXPECT_TRUE(engine::Log::Contains("Invalid JWT token"));
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), 1u);
  EXPECT_THROW(JwtUtility::IsTokenExpired("only.two"), std::runtime_error);
  EXPECT_THROW(JwtUtility::IsTokenExpired("a.b.c.d"), std::runtime_error);
  // The wider exception type is needed because a JSON parse error is not a runtime_error.
  EXPECT_THROW(JwtUtility::IsTokenExpired(TokenWithPayload("not json")), std::exception);
  EXPECT_THROW(JwtUtility::IsTokenExpired(TokenWithPayload(R"({"sub":"x"})")), std::runtime_error);
  // An exp that is text is refused rather than converted or taken as unexpired.
  EXPECT_THROW(JwtUtility::IsTokenExpired(TokenWithPayload(R"({"exp":"soon"})")), std::runtime_error);
}

TEST_F(JwtUtilityTest, EncodedTokenCarriesAVerifiableSignature) {
  auto token = JwtUtility::EncodeJwt(nlohmann::json{{"sub", "u"}}, "key");
  auto lastDot = token.rfind('.');
  // The signature covers header and payload with the dot between them, but not the last dot.
  EXPECT_EQ(token.substr(lastDot + 1), JwtUtility::CreateSignature(token.substr(0, lastDot), "key"));
  EXPECT_EQ(token.substr(lastDot + 1).size(), 43u);
  EXPECT_EQ(JwtUtility::Base64UrlDecode(token.substr(0, token.find('.'))), R"({"alg":"HS256","typ":"JWT"})");
  // RFC 4231 test case 2 (5bdcc146...ec3843 in hex).
  EXPECT_EQ(JwtUtility::CreateSignature("what do ya want for nothing?", "Jefe"), "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM");
}

}  // namespace
