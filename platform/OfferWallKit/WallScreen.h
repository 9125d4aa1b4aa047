#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/App/Engine.h"
#include "engine/Core/Listeners.h"
#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"

namespace engine {
class Label;
class RectTransform;
}

namespace platform {

struct WallOffer {
  std::string title;
  std::string detail;
  std::int64_t diamonds = 0;
};

// How a wall looks: data/platform/OfferWalls.json, one section per wall.
struct WallLook {
  std::string title;
  engine::Color accent = engine::Color::White();
  std::vector<WallOffer> offers;
};
WallLook LoadWallLook(const std::string& section);

// What the scripted user does on a wall: looks at it for a while, completes
// some offers (waiting for each credit to be answered), looks a while more and
// closes it. Headless runs (no window) use one; tests set their own.
struct WallUser {
  std::vector<int> completeOffers;  // indexes into the wall's offers, in order
  double secondsOnWall = 0.5;       // real time before acting and before closing
  bool closes = true;               // false: stays on the wall until the test closes it
};

// The wall drawn over the game: a dimmed backdrop that takes every tap, a
// panel with the wall's title, a line of fine print, one row per offer (tap to
// complete it; the row then shows how the credit went) and a close button.
// Like a phone's full-screen wall it takes the application's focus while it is
// up and gives it back when it closes, so what the app does on regaining focus
// (the SDK reads the money again) follows every wall.
class WallScreen : public engine::Component {
 public:
  using Complete = std::function<std::uint64_t(const WallOffer&)>;  // sends the credit, answers its delivery id
  using Closed = std::function<void()>;

  // Opens a wall; `closed` runs once, after the screen has gone.
  static WallScreen& Open(const WallLook& look, std::string finePrint, Complete complete, Closed closed);
  // The open wall, or null.
  static WallScreen* Current();

  // Tests and the scripted user act through these, as taps would.
  void CompleteOffer(int index);
  void Close();

  // Null: headless runs use the default user, a window waits for a person.
  // Set on the current engine; a new engine starts with null.
  static void ScriptUser(std::optional<WallUser> user);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void FitFinePrint();
  WallLook look_;
  std::string finePrint_;
  Complete complete_;
  Closed closed_;
  engine::Ref<engine::RectTransform> panel_;
  engine::Ref<engine::Label> footer_;
  std::vector<engine::Ref<engine::Label>> status_;
  std::vector<std::optional<std::uint64_t>> deliveries_;
  bool closing_ = false;
  engine::FocusHold focus_;
  std::vector<engine::Subscription> clicks_;
};

}  // namespace platform
