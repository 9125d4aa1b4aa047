#include "platform/OfferBoard/OfferBoard.h"

#include "engine/App/PerEngine.h"
#include "platform/OfferWallKit/CurrencyCallbacks.h"
#include "platform/OfferWallKit/WallScreen.h"
#include "platform/OfferWallKit/WallTiming.h"

namespace platform {
namespace {

struct BoardState {
  BoardState() = default;  // not an aggregate: GCC 12 misreads value-initialising one that holds a map
  OfferBoardScript script;
  bool started = false;
  bool showing = false;
  std::string appId;
  std::string userId;
  int starts = 0;
  int shows = 0;
  OfferBoardShowOptions lastOptions;
  WallEvent<const PlacementId&> shown, closed;
  WallEvent<const PlacementId&, const std::string&> failedToShow;
};

engine::PerEngine<BoardState> board;

BoardState& State() { return board; }

void Fail(const PlacementId& placementId, std::string error) {
  WallLater(0, [placementId, error] {
    State().showing = false;
    State().failedToShow.Raise(placementId, error);
  });
}

}  // namespace

void OfferBoard::Start(std::string appId, std::optional<std::string> /*token*/, bool /*disableAdvertisingId*/) {
  auto& state = State();
  ++state.starts;
  state.appId = std::move(appId);
  state.started = !state.appId.empty();
}

bool OfferBoard::IsStarted() { return State().started; }
void OfferBoard::SetUserId(std::string userId) { State().userId = std::move(userId); }
const std::string& OfferBoard::UserId() { return State().userId; }

void OfferBoard::ShowOfferWall(OfferBoardShowOptions options, PlacementId placementId) {
  auto& state = State();
  state.lastOptions = options;
  if (!state.started) return Fail(placementId, "The board has not been started.");
  if (state.script.showFails) return Fail(placementId, "The wall could not be loaded.");
  if (state.showing) return Fail(placementId, "The wall is already showing.");
  state.showing = true;
  WallLater(state.script.openSeconds, [options, placementId] {
    auto& state = State();
    ++state.shows;
    std::string appId = state.appId, user = state.userId;
    bool closeOnRedirect = options.closeOnRedirect;
    auto complete = [appId, user, closeOnRedirect](const WallOffer& offer) {
      auto id = CurrencyCallbacks::Send({"fyber", NewTransactionId("ob"), user, appId, offer.diamonds});
      if (closeOnRedirect) {
        if (auto* screen = WallScreen::Current()) screen->Close();
      }
      return id;
    };
    auto closed = [placementId] {
      WallLater(0, [placementId] {
        State().showing = false;
        State().closed.Raise(placementId);
      });
    };
    std::string finePrint = "Offers for player " + user;
    if (auto it = options.customParameters.find("pub0"); it != options.customParameters.end()) {
      finePrint += " in " + it->second;
    }
    WallScreen::Open(LoadWallLook("OfferBoard"), finePrint, complete, closed);
    state.shown.Raise(placementId);
  });
}

WallEvent<const PlacementId&>& OfferBoard::OnShown() { return State().shown; }
WallEvent<const PlacementId&>& OfferBoard::OnClosed() { return State().closed; }
WallEvent<const PlacementId&, const std::string&>& OfferBoard::OnFailedToShow() { return State().failedToShow; }

void OfferBoard::Script(OfferBoardScript script) { State().script = script; }
const std::string& OfferBoard::AppId() { return State().appId; }
int OfferBoard::StartCount() { return State().starts; }
int OfferBoard::ShowCount() { return State().shows; }
const OfferBoardShowOptions& OfferBoard::LastShowOptions() { return State().lastOptions; }

}  // namespace platform
