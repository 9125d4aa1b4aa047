/*
 * Plays the wall's connect, request and show steps as delayed callbacks over one WallState per
 * engine. A placement forwards its calls here; each step waits through WallLater, then updates the
 * state and raises the matching event. Showing opens a WallScreen whose completed offers are sent
 * through CurrencyCallbacks, and its closing leads to the dismiss event.
 */
#include "platform/PlacementWall/PlacementWall.h"

#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "platform/OfferWallKit/CurrencyCallbacks.h"
#include "platform/OfferWallKit/WallScreen.h"
#include "platform/OfferWallKit/WallTiming.h"

namespace platform {
namespace {

struct WallState {
  PlacementWallScript script;
  bool connected = false;
  int segment = -1;
  int connects = 0;
  int shows = 0;
  std::string key;
  std::string userId;
  WallEvent<> connectSuccess;
  WallEvent<int, const std::string&> connectWarning, connectFailure;
  WallEvent<Placement&> requestSuccess, contentReady, contentShow, contentDismiss;
  WallEvent<Placement&, const std::string&> requestFailure;
};

engine::PerEngine<WallState> wall;

WallState& State() { return wall; }

}  // namespace

// The delayed steps hold this shared pointer, so a placement stays alive until its answer even if
// the game drops it.
void Placement::RequestContent() { PlacementWall::Request(shared_from_this()); }
void Placement::ShowContent() { PlacementWall::Show(shared_from_this()); }

void PlacementWall::Connect(std::string key, std::map<std::string, std::string> options) {
  auto& state = State();
  ++state.connects;
  state.key = std::move(key);
  // Without the option the user id becomes empty, replacing the one from an earlier Connect.
  state.userId = options.count(UserIdOption) ? options[UserIdOption] : "";
  WallLater(state.script.connectSeconds, [] {
    auto& state = State();
    // The script is read again when the answer is due, so a change made during the wait counts. An
    // empty key fails whatever the script says.
    if (state.script.connectFails || state.key.empty()) {
      state.connectFailure.Raise(1, state.key.empty() ? "No SDK key given." : "The wall refused the connection.");
      return;
    }
    if (state.script.connectWarns) state.connectWarning.Raise(2, "Connected with limited tracking.");
    // Set before the event, so success handlers already see IsConnected as true; warning handlers
    // on a first connect do not.
    state.connected = true;
    state.connectSuccess.Raise();
  });
}

bool PlacementWall::IsConnected() { return State().connected; }
void PlacementWall::SetUserSegment(int segment) { State().segment = segment; }
int PlacementWall::UserSegment() { return State().segment; }

std::shared_ptr<Placement> PlacementWall::CreatePlacement(std::string name) {
  // The constructor is private, which rules out make_shared here.
  return std::shared_ptr<Placement>(new Placement(std::move(name)));
}

void PlacementWall::Request(const std::shared_ptr<Placement>& placement) {
  WallLater(State().script.requestSeconds, [placement] {
    auto& state = State();
    // Checked when the answer is due, not when asked. By default a request made together with
    // Connect answers after 0.2 s, ahead of the connection at 0.3 s, and fails.
    if (!state.connected) return state.requestFailure.Raise(*placement, "The wall is not connected.");
    if (state.script.requestFails) return state.requestFailure.Raise(*placement, "The request failed.");
    placement->available_ = !state.script.noContent;
    placement->ready_ = false;
    state.requestSuccess.Raise(*placement);
    if (!placement->available_) return;
    // Ready comes a frame later, so success handlers run while the content is not ready yet.
    WallLater(0, [placement] {
      placement->ready_ = true;
      State().contentReady.Raise(*placement);
    });
  });
}

void PlacementWall::Show(const std::shared_ptr<Placement>& placement) {
  if (!placement->ready_) {
    engine::Log::Warning("Placement wall stand-in: " + placement->GetName() + " has no content ready to show");
    return;
  }
  // Cleared at once, so a second Show before the wall opens only logs the warning.
  placement->ready_ = false;
  WallLater(0, [placement] {
    auto& state = State();
    ++state.shows;
    // Copies, so credits keep the key and user the wall was opened with, even after another
    // Connect.
    std::string key = state.key, user = state.userId;
    auto complete = [key, user](const WallOffer& offer) {
      return CurrencyCallbacks::Send({"tapjoy", NewTransactionId("pw"), user, key, offer.diamonds});
    };
    auto closed = [placement] {
      // The screen calls this while it is being destroyed; the dismiss event waits for the next
      // frame.
      WallLater(0, [placement] { State().contentDismiss.Raise(*placement); });
    };
    WallScreen::Open(LoadWallLook("PlacementWall"), "Offers for player " + user, complete, closed);
    state.contentShow.Raise(*placement);
  });
}

WallEvent<>& PlacementWall::OnConnectSuccess() { return State().connectSuccess; }
WallEvent<int, const std::string&>& PlacementWall::OnConnectWarning() { return State().connectWarning; }
WallEvent<int, const std::string&>& PlacementWall::OnConnectFailure() { return State().connectFailure; }
WallEvent<Placement&>& PlacementWall::OnRequestSuccess() { return State().requestSuccess; }
WallEvent<Placement&, const std::string&>& PlacementWall::OnRequestFailure() { return State().requestFailure; }
WallEvent<Placement&>& PlacementWall::OnContentReady() { return State().contentReady; }
WallEvent<Placement&>& PlacementWall::OnContentShow() { return State().contentShow; }
WallEvent<Placement&>& PlacementWall::OnContentDismiss() { return State().contentDismiss; }

void PlacementWall::Script(PlacementWallScript script) { State().script = script; }
int PlacementWall::ConnectCount() { return State().connects; }
int PlacementWall::ShowCount() { return State().shows; }
const std::string& PlacementWall::ConnectedKey() { return State().key; }
const std::string& PlacementWall::UserId() { return State().userId; }

}  // namespace platform
