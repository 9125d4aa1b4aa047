/*
 * Connects the placement wall after the log-in and turns its events into static hooks and an
 * awaitable show. Init polls for the log-in, then InstallTapJoy connects and subscribes.
 * TapjoyShowOfferWallAsync sets three of the hooks before TapjoyShowOfferWall requests content;
 * the ready event shows the wall and the dismissal completes the task. A hook is a single slot per
 * engine, so assigning one replaces the callback before it.
 */
#include "sdk/Tapjoy/ZorbelSupportTapjoy.h"

#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "platform/PlacementWall/PlacementWall.h"
#include "sdk/Modules/ZorbelConstants.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"

namespace Zorbel::SDK::Ads::Tabjoy {

using platform::Placement;
using platform::PlacementWall;

namespace {
engine::Ref<ZorbelSupportTapjoy>& Current() {
  static engine::PerEngine<engine::Ref<ZorbelSupportTapjoy>> instance;
  return *instance;
}

template <class Hook, class... Args>
void Raise(const engine::PerEngine<Hook>& hook, Args&&... args) {
  if (*hook) (*hook)(std::forward<Args>(args)...);
}

constexpr double LoginPollSeconds = 0.91;
}  // namespace

ZorbelSupportTapjoy* ZorbelSupportTapjoy::Instance() { return Current().Get(); }

void ZorbelSupportTapjoy::InitializeOnLoad() {
  // The type has to be registered before the template that contains it is instantiated.
  engine::ComponentRegistry::Register<ZorbelSupportTapjoy>("ZorbelSupportTapjoy");
  if (Instance()) return;
  // The folder is read only when the name is unknown, so a template loaded earlier under this name
  // is used as it is.
  if (!engine::Templates::Has("ZorbelTapjoy")) {
    engine::Templates::LoadFolder(engine::GameDataFolder() / "sdk" / "templates");
  }
  auto& object = engine::Templates::Instantiate("ZorbelTapjoy");
  engine::World::Get().DontDestroyOnLoad(object);
}

void ZorbelSupportTapjoy::RegisterLoadHook() {
  engine::SceneManager::AddAfterFirstSceneLoadHook(&ZorbelSupportTapjoy::InitializeOnLoad);
}

void ZorbelSupportTapjoy::Awake() { Current() = engine::MakeRef(this); }

// The subscriptions capture this adapter, so they must go with it. The slot is cleared only while
// it still names this adapter, as a later one may have taken it.
void ZorbelSupportTapjoy::OnDestroy() {
  Unsubscribe();
  if (Current().Get() == this) Current().Reset();
}

void ZorbelSupportTapjoy::Init() {
  // Set before the wait, so that a caller who checks InitStarted does not start a second poll;
  // Init itself does not check it.
  initStarted_ = true;
  // The log-in is checked at once and then every 0.91 s: one that completes 2 s after Init is
  // noticed at about 2.73 s. If the device is already logged in, there is no wait.
  StartRoutine([this]() -> engine::Task<void> {
    while (!ZorbelSupport::IsLoggeds()) co_await engine::Delay(LoginPollSeconds, engine::Clock::Real);
    auto* user = ZorbelSupport::GetUser();
    // Without a key the wall stays unavailable: every show then fails at once.
    if (user && user->tapJoy) InstallTapJoy();
  });
}

void ZorbelSupportTapjoy::InstallTapJoy() {
  auto* user = ZorbelSupport::GetUser();
  // Checked again because this method is public and can be called without Init's wait.
  if (!user || !user->tapJoy) return;
  PlacementWall::Connect(user->tapJoy->key.value_or(""), {{PlacementWall::UserIdOption, user->adsId.value_or("")}});
  // VIP, payer, non-payer, then none: the last one stands.
  for (int segment : {2, 1, 0, -1}) PlacementWall::SetUserSegment(segment);
  // Dropping the old handlers first keeps one per event when the method runs again; two would
  // raise each hook twice. It also drops the reactions of a show still in progress.
  Unsubscribe();
  Subscribe();
}

// This adapter is the owner token of all eight handlers, which is what lets Unsubscribe find them.
void ZorbelSupportTapjoy::Subscribe() {
  PlacementWall::OnConnectSuccess().Add(this, [] { Raise(TapJopyOnConnectSuccess); });
  PlacementWall::OnConnectWarning().Add(this, [](int, const std::string& message) { Raise(TapJopyOnConnectWarning, message); });
  PlacementWall::OnConnectFailure().Add(this, [](int, const std::string& message) {
    engine::Log::Error(message);
    Raise(TapJopyOnConnectFailed, message);
  });
  PlacementWall::OnRequestSuccess().Add(this, [this](Placement& placement) {
    // Stored before the hook is raised, because the success hook of the async show reads it.
    lastRequestHadContent_ = placement.IsContentAvailable();
    engine::Log::Info((lastRequestHadContent_ ? "Content available for " : "No content available for ") +
                      placement.GetName());
    engine::Log::Info("TapJopyOnRequestSuccess");
    Raise(TapJopyOnRequestSuccess);
  });
  PlacementWall::OnRequestFailure().Add(this, [](Placement&, const std::string&) { Raise(TapJopyOnRequestFailure); });
  PlacementWall::OnContentReady().Add(this, [](Placement&) { Raise(TapJopyOnContentReady); });
  PlacementWall::OnContentShow().Add(this, [](Placement&) { Raise(TapJopyOnContentShow); });
  PlacementWall::OnContentDismiss().Add(this, [](Placement&) {
    engine::Log::Info("TapJopyOnContentDismiss");
    Raise(TapJopyOnContentDismiss);
  });
}

void ZorbelSupportTapjoy::Unsubscribe() {
  PlacementWall::OnConnectSuccess().Remove(this);
  PlacementWall::OnConnectWarning().Remove(this);
  PlacementWall::OnConnectFailure().Remove(this);
  PlacementWall::OnRequestSuccess().Remove(this);
  PlacementWall::OnRequestFailure().Remove(this);
  PlacementWall::OnContentReady().Remove(this);
  PlacementWall::OnContentShow().Remove(this);
  PlacementWall::OnContentDismiss().Remove(this);
  // The reactions of a request are registered under the addresses of two int members, so removing
  // by this adapter does not reach them. The values of those ints do not matter.
  PlacementWall::OnContentReady().Remove(&readyHandler_);
  PlacementWall::OnContentDismiss().Remove(&dismissHandler_);
}

// Works once per request. The placement passed in is ignored: the one shown is the one stored by
// the latest TapjoyShowOfferWall.
void ZorbelSupportTapjoy::ReadyHandler(Placement&) {
  engine::Log::Info("Offerwall content is ready.");
  if (offerwallPlacement) offerwallPlacement->ShowContent();
  PlacementWall::OnContentReady().Remove(&readyHandler_);
}

// Only ends its own subscription; the awaiting task gets its result from the dismissal hook,
// raised by the handler in Subscribe.
void ZorbelSupportTapjoy::DismissHandler(Placement&) {
  engine::Log::Info("Offerwall has been dismissed.");
  PlacementWall::OnContentDismiss().Remove(&dismissHandler_);
}

void ZorbelSupportTapjoy::TapjoyShowOfferWall() {
  if (!PlacementWall::IsConnected()) {
    engine::Log::Warning("Tapjoy SDK must be connected before you can request content.");
    // Completes an awaiting show with false straight away, as no request will follow.
    Raise(TapJopyOnRequestFailure);
    return;
  }
  engine::Log::Info("Requesting offerwall...");
  offerwallPlacement = PlacementWall::CreatePlacement("offerwall");
  // Removed first: a request that failed left its reactions subscribed, and one
  // content-ready must show the wall once.
  PlacementWall::OnContentReady().Remove(&readyHandler_);
  PlacementWall::OnContentDismiss().Remove(&dismissHandler_);
  PlacementWall::OnContentReady().Add(&readyHandler_, [this](Placement& p) { ReadyHandler(p); });
  PlacementWall::OnContentDismiss().Add(&dismissHandler_, [this](Placement& p) { DismissHandler(p); });
  // Comes last, so that an answer given during the call already finds both reactions in place.
  offerwallPlacement->RequestContent();
}

// A failed request gives false, a successful one without content gives false, and a dismissal
// after a successful request gives true. The hooks are set before the request because a wall that
// is not connected raises the failure inside the call.
engine::Task<bool> ZorbelSupportTapjoy::TapjoyShowOfferWallAsync() {
  engine::CompletionSource<bool> outcome;
  // Shared by two separate callbacks, hence on the heap. It makes a dismissal that arrives before
  // this show's request has succeeded count for nothing.
  auto requested = std::make_shared<bool>(false);
  TapJopyOnRequestFailure = [outcome]() mutable { outcome.SetResult(false); };
  TapJopyOnRequestSuccess = [this, outcome, requested]() mutable {
    // Not awaited and not read: the click is only counted.
    ZorbelHttpSupport::SendRequest(std::string(ZorbelConstants::Http::tapjoyClick), "PUT", "",
                                   ZorbelHttpSupport::RequestTimeout())
        .Forget();
    *requested = true;
    // No content: nothing will be shown or dismissed.
    if (!lastRequestHadContent_) outcome.SetResult(false);
  };
  TapJopyOnContentDismiss = [outcome, requested]() mutable {
    if (*requested) outcome.SetResult(true);
  };
  TapjoyShowOfferWall();
  co_return co_await outcome.AsTask();
}

// Calls the hooks directly, in the order of a real show. The wall is not asked, so
// lastRequestHadContent_ keeps the value of the last real request.
void ZorbelSupportTapjoy::DelayShowTapJoy() {
  StartRoutine([]() -> engine::Task<void> {
    co_await engine::NextFrame();
    Raise(TapJopyOnRequestSuccess);
    co_await engine::NextFrame();
    Raise(TapJopyOnContentDismiss);
  });
}

}  // namespace Zorbel::SDK::Ads::Tabjoy
