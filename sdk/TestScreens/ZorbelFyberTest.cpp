#include "sdk/TestScreens/ZorbelFyberTest.h"

#include "engine/Core/Log.h"
#include "sdk/Modules/ZorbelSupport.h"

namespace Zorbel::SDK::Ads {

// Not awaited: the log-in reports its own outcome.
void ZorbelFyberTest::Start() { ZorbelSupport::LoginAsync().Forget(); }

void ZorbelFyberTest::Show() {
  operations_.Start(*this, "Show", []() -> engine::Task<> {
    bool shown = co_await ZorbelSupport::fyberOfferWall.ShowAsync();
    engine::Log::Info(std::string("Show result: ") + (shown ? "True" : "False"));
  });
}

}  // namespace Zorbel::SDK::Ads
