/*
 * Turns one showing of the offer wall into an awaitable bool. ShowAsync puts three callbacks on
 * the ZorbelFyberInit component, calls its Show and then waits until the close or the failure sets
 * the result. The opening ends nothing: it sends the click request and sets a flag that the close
 * reads.
 */
#include "sdk/Fyber/Scripts/FyberOfferWall.h"

#include <memory>

#include "engine/Core/Log.h"
#include "engine/Tasks/Scheduler.h"
#include "sdk/Fyber/Scripts/ZorbelFyberInit.h"
#include "sdk/Modules/ZorbelConstants.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"

namespace Zorbel::SDK::Ads {

bool FyberOfferWall::isHas() const {
  auto* user = ZorbelSupport::GetUser();
  return user && user->fyber.has_value();
}

engine::Task<bool> FyberOfferWall::ShowAsync() {
  if (!ZorbelSupport::GetUser()) co_return false;
  auto* wall = Fyber::ZorbelFyberInit::Instance();
  if (!wall) {
    engine::Log::Error("FyberOfferWall: no ZorbelFyberInit component exists; the wall is not shown");
    co_return false;
  }
  engine::CompletionSource<bool> outcome;
  // Shared by the shown and closed lambdas, so a close gives true only if the opening was reported
  // before it.
  auto shown = std::make_shared<bool>(false);
  wall->OnOfwShownEvent = [shown] {
    // Not awaited and not read: the click is only counted.
    ZorbelHttpSupport::SendRequest(std::string(ZorbelConstants::Http::fyberClick), "PUT", "",
                                   ZorbelHttpSupport::RequestTimeout())
        .Forget();
    *shown = true;
  };
  wall->OnOfwClosedEvent = [outcome, shown]() mutable { outcome.SetResult(*shown); };
  wall->OnOfwFailedToShowEvent = [outcome]() mutable { outcome.SetResult(false); };
  wall->Show();
  co_return co_await outcome.AsTask();
}

}  // namespace Zorbel::SDK::Ads
