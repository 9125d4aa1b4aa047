/*
 * Runs the offer wall from one persistent component. Init polls for the log-in, subscribes to the
 * board and starts it with the account's data; from then on board events leave through the three
 * public callbacks. `started_` turns true only at the end of that sequence, and Show reads it to
 * choose between the board and a failure of its own.
 */
#include "sdk/Fyber/Scripts/ZorbelFyberInit.h"

#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "platform/OfferBoard/OfferBoard.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"

namespace Zorbel::SDK::Ads::Fyber {

using platform::OfferBoard;

namespace {
engine::Ref<ZorbelFyberInit>& Current() {
  static engine::PerEngine<engine::Ref<ZorbelFyberInit>> instance;
  return *instance;
}

// Calling an empty std::function throws std::bad_function_call, so an unset callback is skipped.
void Raise(const std::function<void()>& callback) {
  if (callback) callback();
}

constexpr double LoginPollSeconds = 0.91;
}  // namespace

ZorbelFyberInit* ZorbelFyberInit::Instance() { return Current().Get(); }

void ZorbelFyberInit::InitializeOnLoad() {
  if (Instance()) return;
  auto& object = engine::World::Get().CreateEntity("ZorbelFyber");
  object.AddComponent<ZorbelFyberInit>();
  engine::World::Get().DontDestroyOnLoad(object);
}

void ZorbelFyberInit::RegisterLoadHook() {
  engine::SceneManager::AddAfterFirstSceneLoadHook(&ZorbelFyberInit::InitializeOnLoad);
}

void ZorbelFyberInit::Awake() {
  // The first component keeps the slot. A later one destroys its own entity, and OnDestroy then
  // finds another instance in the slot and leaves it and the board's listeners alone.
  if (Current().Get() && Current().Get() != this) {
    engine::World::Get().Destroy(GetEntity());
    return;
  }
  Current() = engine::MakeRef(this);
}

void ZorbelFyberInit::OnDestroy() {
  if (Current().Get() != this) return;
  OfferBoard::OnShown().Remove(this);
  OfferBoard::OnClosed().Remove(this);
  OfferBoard::OnFailedToShow().Remove(this);
  Current().Reset();
}

void ZorbelFyberInit::Init() {
  if (initStarted_) return;
  // Set before the routine starts, so a second call during the log-in wait cannot add the
  // listeners twice.
  initStarted_ = true;
  StartRoutine([this]() -> engine::Task<void> {
    while (!ZorbelSupport::IsLoggeds()) co_await engine::Delay(LoginPollSeconds, engine::Clock::Real);
    auto* user = ZorbelSupport::GetUser();
    // Without a key the wall is never started, and the shop does not offer it.
    if (!user || !user->fyber) co_return;
    // The listeners go in before Start, so nothing it reports is missed. They are keyed by `this`,
    // which is how OnDestroy takes them out.
    OfferBoard::OnShown().Add(this, [this](const platform::PlacementId&) {
      engine::Log::Info("OfferWall Shown");
      Raise(OnOfwShownEvent);
    });
    OfferBoard::OnClosed().Add(this, [this](const platform::PlacementId&) {
      engine::Log::Info("OfferWall Closed");
      Raise(OnOfwClosedEvent);
    });
    OfferBoard::OnFailedToShow().Add(this, [this](const platform::PlacementId&, const std::string&) { OnFailedToShow(); });
    OfferBoard::SetUserId(user->adsId.value_or(""));
    OfferBoard::Start(user->fyber->appId.value_or(""), std::nullopt, false);
    started_ = true;
  });
}

void ZorbelFyberInit::OnFailedToShow() {
  engine::Log::Error("OfferWall Failed to Show");
  Raise(OnOfwFailedToShowEvent);
}

void ZorbelFyberInit::Show() {
  engine::Log::Info("Show OfferWall");
  if (!started_) {
    // Nothing listens to the board before Init has started it: answer here, as it would.
    StartRoutine([this]() -> engine::Task<void> {
      // Show has returned by the time the failure is raised, so the caller hears of it as a later
      // event.
      co_await engine::NextFrame();
      OnFailedToShow();
    });
    return;
  }
  auto* user = ZorbelSupport::GetUser();
  platform::OfferBoardShowOptions options;
  options.closeOnRedirect = false;
  options.customParameters["pub0"] = user ? user->gamePackageId.value_or("") : "";
  OfferBoard::ShowOfferWall(std::move(options), std::nullopt);
}

}  // namespace Zorbel::SDK::Ads::Fyber
