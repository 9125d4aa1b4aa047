/*
 * Runs the log-in and the offer wall as named coroutine operations on `operations_`; each awaits
 * one ZorbelSupport call and logs whether it succeeded, and IsRunning asks for them by those
 * names.
 */
#include "sdk/TestScreens/ZorbelTapjoyTest.h"

#include "engine/Core/Log.h"
#include "sdk/Modules/ZorbelSupport.h"

namespace Zorbel::SDK::Ads::Tabjoy {

void ZorbelTapjoyTest::Login() {
  operations_.Start(*this, "Login", []() -> engine::Task<> {
    auto result = co_await ZorbelSupport::LoginAsync();
    engine::Log::Info(result.isSuccess ? "Login success" : "Login failed");
  });
}

void ZorbelTapjoyTest::ShowOfferWall() {
  operations_.Start(*this, "ShowOfferWall", []() -> engine::Task<> {
    bool shown = co_await ZorbelSupport::ShowTapJoyAsync();
    engine::Log::Info(shown ? "ShowOfferWall success" : "ShowOfferWall failed");
  });
}

}  // namespace Zorbel::SDK::Ads::Tabjoy
