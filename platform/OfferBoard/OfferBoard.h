#pragma once
#include <map>
#include <optional>
#include <string>

#include "platform/OfferWallKit/WallEvent.h"

namespace platform {

struct OfferBoardShowOptions {
  bool closeOnRedirect = true;  // completing an offer closes the wall (the user is sent to the offer)
  std::map<std::string, std::string> customParameters;  // passed through to the wall's servers
};

// What tests make the board do.
struct OfferBoardScript {
  bool showFails = false;      // every show: OnFailedToShow
  double openSeconds = 0.2;    // real time a show takes to open
};

using PlacementId = std::optional<std::string>;

// Stand-in for an app-id offer wall: started once with the game's app id, it
// shows the wall for the user id it was given. Every answer comes on the main
// thread, in a later frame. Completing an offer makes the wall's servers credit
// the user through the back-end's currency callback (see CurrencyCallbacks).
// The board, its events and its script belong to the current engine: a new
// engine finds it not started, with no handlers and the default script.
class OfferBoard {
 public:
  static void Start(std::string appId, std::optional<std::string> token, bool disableAdvertisingId);
  static bool IsStarted();
  static void SetUserId(std::string userId);
  static const std::string& UserId();
  static void ShowOfferWall(OfferBoardShowOptions options, PlacementId placementId);

  static WallEvent<const PlacementId&>& OnShown();
  static WallEvent<const PlacementId&>& OnClosed();
  static WallEvent<const PlacementId&, const std::string&>& OnFailedToShow();

  // Tests.
  static void Script(OfferBoardScript script);
  static const std::string& AppId();
  static int StartCount();
  static int ShowCount();
  static const OfferBoardShowOptions& LastShowOptions();
};

}  // namespace platform
