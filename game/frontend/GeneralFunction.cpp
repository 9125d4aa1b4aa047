/*
 * Runs the start-up and then serves as the shell that other screens call for popups, messages and
 * the currency display. Awake settles which copy lives and looks up the parts, Start builds the
 * popup registry and launches Initialize, and Initialize walks through log-in, offer walls and
 * currency while the loading screen shows progress. A failed log-in does not stop that sequence;
 * ReLogin repeats it alongside. Parts are held as weak handles and tested at each use, so a
 * missing one costs only its own function.
 */
#include "game/frontend/GeneralFunction.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/App/Engine.h"
#include "engine/App/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Scheduler.h"
#include "engine/UI/Label.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/CurrencyUI.h"
#include "game/frontend/dialogs/DialogController.h"
#include "game/frontend/popups/LoadingUI.h"
#include "game/frontend/popups/UIBase.h"
#include "game/frontend/toasts/Toast.h"
#include "game/frontend/toasts/ToastMessage.h"
#include "sdk/Fyber/Scripts/ZorbelFyberInit.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "game/frontend/ChildLookup.h"

namespace game {
namespace {

using Zorbel::SDK::Ads::ZorbelBannerPosition;
using Zorbel::SDK::Ads::ZorbelSupport;

// ReLogin calls this after each attempt, so a no-ads right that shows up only with a late log-in
// also removes a banner that Initialize has already put up.
void ShowOrHideBanner() {
  if (AdManager::HoldsNoAdsRight()) {
    ZorbelSupport::HideBanner();
  } else {
    ZorbelSupport::ShowBanner(ZorbelBannerPosition::BOTTOM, "Banner");
  }
}

}  // namespace

void GeneralFunction::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "GeneralFunction");
  // Without the key the list stays empty; a value that is not an array of strings makes the JSON
  // library throw.
  if (fields.contains("allUI")) allUINames_ = fields["allUI"].get<std::vector<std::string>>();
  reader.Read("currencyUI", currencyUIName_);
  reader.Read("toastMessage", toastMessageName_);
  reader.Read("loadingUI", loadingUIName_);
}

void GeneralFunction::Awake() {
  engine::Time::SetTargetFrameRate(60);
  if (auto* live = intance.Get(); live && live != this) {
    // A copy (the home scene loaded again): gone before it starts.
    engine::World::Get().Destroy(GetEntity());
    return;
  }
  // Set before the lookups below, and only by the surviving copy; the other screens reach the
  // shell through this handle.
  intance = engine::MakeRef(this);
  engine::World::Get().DontDestroyOnLoad(GetEntity());

  auto& own = GetEntity();
  allUI.clear();
  for (const auto& name : allUINames_) allUI.push_back(FindPart<UIBase>(own, name, "GeneralFunction"));
  currencyUI = FindPartObject(own, currencyUIName_, "GeneralFunction");
  toastMessage = FindPart<ToastMessage>(own, toastMessageName_, "GeneralFunction");
  loadingUI = FindPart<LoadingUI>(own, loadingUIName_, "GeneralFunction");
}

void GeneralFunction::OnDestroy() {
  // A copy destroyed in Awake ends here too and must leave the live shell's handle alone.
  if (intance.Get() == this) intance.Reset();
}

void GeneralFunction::Start() {
  // The registry has to be complete before Initialize starts, since ShowPopup finds popups only
  // through it.
  BuildRegistry();
  // The SDK's idle offer waits while the loading screen, one of our popups or a dialog is up.
  ZorbelSupport::SetIdleOfferHold([self = engine::MakeRef(this)] {
    auto* shell = self.Get();
    // Once the shell is gone there is no start-up or popup left to wait for, so the offer is not
    // held back.
    if (!shell) return false;
    if (!shell->StartUpFinished()) return true;
    if (auto* dialogs = DialogController::instance.Get(); dialogs && dialogs->IsDialogShowing()) return true;
    return std::any_of(shell->allUI.begin(), shell->allUI.end(), [](const auto& popup) {
      return popup && popup->isShow();
    });
  });
  StartRoutine([this] { return Initialize(); });
}

// One popup per distinct id; a popup without an id, or a second one with the
// same id, is a data error of the scene, reported by name and left out.
void GeneralFunction::BuildRegistry() {
  UiMapper.clear();
  for (std::size_t i = 0; i < allUI.size(); ++i) {
    auto* popup = allUI[i].Get();
    if (!popup) continue;  // reported when it was looked up
    const std::string& name = popup->GetEntity().Name();
    if (popup->ID().empty()) {
      engine::Log::Error("GeneralFunction: popup '" + name + "' has no id");
      continue;
    }
    // emplace keeps an existing entry and returns an iterator to it. With the ids A, B, A the
    // third popup is not added, and it->second is the first A, which the message names as the
    // registered one.
    auto [it, added] = UiMapper.emplace(popup->ID(), allUI[i]);
    if (!added) {
      engine::Log::Error("GeneralFunction: popup id '" + popup->ID() + "' is repeated: '" + name + "' and '" +
                         it->second->GetEntity().Name() + "'; only '" + it->second->GetEntity().Name() +
                         "' is registered");
    }
  }
}

UIBase* GeneralFunction::ShowPopup(const std::string& PopupID, std::any param) {
  auto it = UiMapper.find(PopupID);
  auto* popup = it == UiMapper.end() ? nullptr : it->second.Get();
  if (!popup) {
    // A programmer error (callers pass the ids the scene registers), logged and survived.
    engine::Log::Error("ShowPopup: no popup is registered as '" + PopupID + "'");
    return nullptr;
  }
  // A popup already on screen keeps its old param and its place among its siblings; the param
  // passed in is dropped.
  if (!popup->isShow()) {
    // Stored before Open so that the popup can read it while opening.
    popup->param = std::move(param);
    popup->GetEntity().SetAsLastSibling();
    popup->Open().Forget();
  }
  return popup;
}

void GeneralFunction::HidePopup(const std::string& PopupID) {
  auto it = UiMapper.find(PopupID);
  auto* popup = it == UiMapper.end() ? nullptr : it->second.Get();
  if (popup && popup->isShow()) popup->Close().Forget();
}

UIBase* GeneralFunction::GetPopup(const std::string& PopupID, std::any /*param*/) {
  auto it = UiMapper.find(PopupID);
  // Returns the popup whether it is shown or not, and an unknown id gives null without the error
  // that ShowPopup logs.
  return it == UiMapper.end() ? nullptr : it->second.Get();
}

void GeneralFunction::ShowMessage(const std::string& msg) {
  if (auto* strip = toastMessage.Get()) strip->ShowMessage(msg).Forget();
}

void GeneralFunction::ActivateCurrencyUI(bool value) {
  if (auto* display = currencyUI.Get()) display->SetActive(value);
}

bool GeneralFunction::CurrencyUIActive() const {
  auto* display = currencyUI.Get();
  return display && display->ActiveSelf();
}

engine::Task<> GeneralFunction::Initialize() {
  // The screen can disappear during any wait below, so each step asks the handle again instead of
  // keeping a pointer across a co_await.
  auto loading = loadingUI;
  if (auto* screen = loading.Get()) screen->Initialize();
  co_await ZorbelSupport::LoginAsync();
  if (auto* screen = loading.Get()) co_await screen->SetProgressBar(0.3f, 3.f);
  // Not awaited: the retries run beside the rest of the start-up, which goes on without an account
  // and shows counts of 0.
  if (!ZorbelSupport::IsLoggeds()) StartRoutine([this] { return ReLogin(); });
  if (!AdManager::HoldsNoAdsRight()) ZorbelSupport::ShowBanner(ZorbelBannerPosition::BOTTOM, "Banner");
  auto* user = ZorbelSupport::GetUser();
  engine::Log::Info("Game DAta ________ " + (user ? user->GameData() : std::string()));
  if (auto* display = currencyUI.Get()) {
    if (auto* bar = display->GetComponent<CurrencyUI>()) bar->Initialize();
  }
  ZorbelSupport::InitTapJoy();
  if (auto* fyber = Zorbel::SDK::Ads::Fyber::ZorbelFyberInit::Instance()) {
    fyber->Init();
  } else {
    engine::Log::Error("GeneralFunction: no Fyber offer wall object to start");
  }
  if (auto* screen = loading.Get()) co_await screen->SetProgressBar(0.5f, 3.f);
  // Comes after the log-in because it reads the account; its events also refresh the bar drawn
  // above with the coins held before loading.
  CurrencyManager::Instance().Initialize();
  if (auto* screen = loading.Get()) co_await screen->SetProgressBar(1.f, 5.f);
  co_await engine::Delay(0.5, engine::Clock::Game);
  if (auto* screen = loading.Get()) co_await screen->Close();
  // Set only after the loading screen has closed, because the idle offer's hold relies on it. A
  // missing screen skips the progress steps but still gets here.
  startUpFinished_ = true;
  if (!AdManager::HoldsNoAdsRight()) ZorbelSupport::ShowOpenAppAd();
}

engine::Task<> GeneralFunction::ReLogin() {
  while (!ZorbelSupport::IsLoggeds()) {
    // The wait comes first because Initialize has only just tried; a success ends the loop at the
    // next test.
    co_await engine::Delay(ReLoginSeconds, engine::Clock::Game);
    co_await ZorbelSupport::LoginAsync();
    ShowOrHideBanner();
  }
}

void GeneralFunction::Update() {
  if (engine::Input::GetKeyUp(engine::Key::Back)) OnBackKey();
}

void GeneralFunction::OnBackKey() {
  const double now = engine::Time::TimeSinceStart();
  // With a first press at 10.0 s, a second at 12.5 s quits, while one at 13.0 s is no longer
  // inside the 3 s window and shows the message again, starting a new window. An empty EscTime
  // means that the first press never quits.
  if (EscTime && now - *EscTime < ExitWindowSeconds) {
    engine::Log::Info("Back pressed twice: quitting");
    engine::Engine::Get().RequestQuit();
    return;
  }
  if (auto* toast = Toast::instance.Get()) {
    toast->ShowMessage(ExitMessage, 2.f);
  } else {
    engine::Log::Warning("GeneralFunction: no template toast for \"" + ExitMessage + "\"");
  }
  // Recorded even when no toast could be shown, so a second press still quits.
  EscTime = now;
}

}  // namespace game
