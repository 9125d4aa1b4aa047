#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/OfferWallKit/WallEvent.h"

namespace platform {

class PlacementWall;

// One named place in the game where the wall's content shows. Its content is
// requested, becomes ready, is shown and is dismissed; each step reports
// through PlacementWall's events on the main thread, in a later frame.
class Placement : public std::enable_shared_from_this<Placement> {
 public:
  const std::string& GetName() const { return name_; }
  // Asks for content; answers with OnRequestSuccess (then OnContentReady when there is
  // content) or OnRequestFailure.
  void RequestContent();
  // Content arrived and has not been shown yet.
  bool IsContentReady() const { return ready_; }
  // The last request found content (false when it found none).
  bool IsContentAvailable() const { return available_; }
  // Shows ready content: OnContentShow, and OnContentDismiss once the user closes it.
  void ShowContent();

 private:
  friend class PlacementWall;
  explicit Placement(std::string name) : name_(std::move(name)) {}
  std::string name_;
  bool ready_ = false;
  bool available_ = false;
};

// What tests make the wall do.
struct PlacementWallScript {
  bool connectFails = false;   // OnConnectFailure instead of connecting
  bool connectWarns = false;   // OnConnectWarning before OnConnectSuccess
  bool requestFails = false;   // every request: OnRequestFailure
  bool noContent = false;      // every request succeeds without content
  double connectSeconds = 0.3;  // real time a connect takes
  double requestSeconds = 0.2;  // real time a request takes
};

// Stand-in for a placement-based offer wall: connected once with the game's key
// and options, it serves named placements whose content is the wall itself,
// drawn over the game. Completing an offer makes the wall's servers credit the
// user through the back-end's currency callback (see CurrencyCallbacks). The
// connection, events and script belong to the current engine: a new engine
// finds the wall not connected, with no handlers and the default script.
class PlacementWall {
 public:
  // The option naming the user the wall credits.
  static constexpr const char* UserIdOption = "TJC_OPTION_USER_ID";

  static void Connect(std::string key, std::map<std::string, std::string> options);
  static bool IsConnected();
  static void SetUserSegment(int segment);
  static int UserSegment();
  static std::shared_ptr<Placement> CreatePlacement(std::string name);

  static WallEvent<>& OnConnectSuccess();
  static WallEvent<int, const std::string&>& OnConnectWarning();
  static WallEvent<int, const std::string&>& OnConnectFailure();
  static WallEvent<Placement&>& OnRequestSuccess();
  static WallEvent<Placement&, const std::string&>& OnRequestFailure();
  static WallEvent<Placement&>& OnContentReady();
  static WallEvent<Placement&>& OnContentShow();
  static WallEvent<Placement&>& OnContentDismiss();

  // Tests.
  static void Script(PlacementWallScript script);
  static int ConnectCount();
  static int ShowCount();
  static const std::string& ConnectedKey();
  static const std::string& UserId();

 private:
  friend class Placement;
  static void Request(const std::shared_ptr<Placement>& placement);
  static void Show(const std::shared_ptr<Placement>& placement);
};

}  // namespace platform
