/*
 * Logs in and then records the outcome as an event; a press while the operation still runs is
 * ignored.
 */
#include "sdk/TestScreens/AnalyticsTest.h"

#include <cstdint>

#include "sdk/Modules/ZorbelSupport.h"

using Zorbel::SDK::Ads::ZorbelSupport;

void AnalyticsTest::SendEvent() {
  operations_.Start(*this, "SendEvent", []() -> engine::Task<> {
    auto result = co_await ZorbelSupport::LoginAsync();
    ZorbelSupport::Analytics.LogEvent("Login", result.isSuccess ? "Login Success" : "Login Fail", std::int32_t{1});
  });
}
