/*
 * Runs two offer walls, their shared wall screen and the currency callbacks on a headless engine.
 * The fixture turns the walls' events into one list of names with frame numbers, and the tests
 * compare that list to check both order and timing. A scripted user decides whether a wall closes
 * by itself or stays up for the test to tap. The later tests check the focus around a wall, the
 * layout of its panel and the signed body that credits a player.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiSystem.h"
#include "engine/UI/UiTree.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/World.h"
#include "platform/OfferBoard/OfferBoard.h"
#include "platform/OfferWallKit/CurrencyCallbacks.h"
#include "platform/OfferWallKit/WallScreen.h"
#include "platform/PlacementWall/PlacementWall.h"

namespace {

using namespace platform;

class OfferWallStandIns : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::Current() = engine::Settings();
    NewEngine();
  }
  // A new engine, and with it fresh stand-ins, with the test's handlers on them.
  void NewEngine() {
    // The old engine is destroyed before the next is created. Assigning the new one directly would
    // build it while the old one was still alive.
    driver.reset();
    driver = std::make_unique<engine::HeadlessDriver>();
    driver->GetEngine().AddSystem<engine::UiSystem>();
    CurrencyCallbacks::Install(driver->GetEngine());
    PlacementWall::OnConnectSuccess().Add(this, [this] { Note("connected"); });
    PlacementWall::OnConnectFailure().Add(this, [this](int, const std::string&) { Note("connect failed"); });
    PlacementWall::OnRequestSuccess().Add(this, [this](Placement&) { Note("request success"); });
    PlacementWall::OnRequestFailure().Add(this, [this](Placement&, const std::string&) { Note("request failure"); });
    PlacementWall::OnContentReady().Add(this, [this](Placement&) { Note("ready"); });
    PlacementWall::OnContentShow().Add(this, [this](Placement&) { Note("show"); });
    PlacementWall::OnContentDismiss().Add(this, [this](Placement&) { Note("dismiss"); });
    OfferBoard::OnShown().Add(this, [this](const PlacementId&) { Note("shown"); });
    OfferBoard::OnClosed().Add(this, [this](const PlacementId&) { Note("closed"); });
    OfferBoard::OnFailedToShow().Add(this, [this](const PlacementId&, const std::string&) { Note("failed to show"); });
  }
  // An event is stored as its name and its frame, for example "ready@42". The names are cut at the
  // "@", so they must not contain one.
  void Note(std::string event) { events.push_back(event + "@" + std::to_string(engine::Time::FrameCount())); }
  // The events without their frames.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : events) names.push_back(e.substr(0, e.find('@')));
    return names;
  }
  // Gives the frame of the first event with this name, or 0 when there is none, which makes a
  // "later than" check fail. The "@" is part of the comparison so that "show" does not match
  // "shown@7".
  std::uint64_t FrameOf(const std::string& name) const {
    for (auto& e : events) {
      if (e.starts_with(name + "@")) return std::stoull(e.substr(e.find('@') + 1));
    }
    return 0;
  }
  // Brings a placement to the point where it can be shown. The order matters: a request made
  // without a connection is answered with a failure, so the connection is awaited first. Each wait
  // lasts at most 2 seconds, and a wait that runs out is recorded without ending the test.
  std::shared_ptr<Placement> ConnectAndRequest() {
    PlacementWall::Connect("key-1", {{PlacementWall::UserIdOption, "ads-1"}});
    EXPECT_TRUE(driver->RunUntil([] { return PlacementWall::IsConnected(); }, 2.0));
    auto placement = PlacementWall::CreatePlacement("offerwall");
    placement->RequestContent();
    EXPECT_TRUE(driver->RunUntil([&] { return placement->IsContentReady(); }, 2.0));
    return placement;
  }
  // A tap at a point of the 1080 x 1920 reference layout, y from the top.
  void Tap(float x, float y) {
    driver->Tap({x, y});
    // The tap needs some frames to be delivered and for the wall to act on it.
    driver->Step(3);
  }

  std::unique_ptr<engine::HeadlessDriver> driver;
  std::vector<std::string> events;
};

TEST_F(OfferWallStandIns, PlacementAnswersInLaterFramesAndTheHeadlessUserClosesTheWall) {
  auto placement = ConnectAndRequest();
  EXPECT_EQ(PlacementWall::ConnectedKey(), "key-1");
  EXPECT_EQ(PlacementWall::UserId(), "ads-1");
  // Being ready is a step of its own that comes in a later frame than the successful request, not
  // together with it.
  EXPECT_GT(FrameOf("ready"), FrameOf("request success"));
  auto shownFrom = engine::Time::FrameCount();
  placement->ShowContent();
  // The three events so far are the connection, the successful request and the content being
  // ready.
  EXPECT_TRUE(events.size() == 3u) << "the show answers in a later frame";
  ASSERT_TRUE(driver->RunUntil([] { return WallScreen::Current() != nullptr; }, 1.0));
  EXPECT_GT(FrameOf("show"), shownFrom);
  // No user is scripted here, and the default one closes the wall without a tap.
  ASSERT_TRUE(driver->RunUntil([&] { return !Names().empty() && Names().back() == "dismiss"; }, 5.0));
  EXPECT_EQ(Names(), (std::vector<std::string>{"connected", "request success", "ready", "show", "dismiss"}));
  EXPECT_EQ(WallScreen::Current(), nullptr);
  // Showing uses the content up, so another show would need another request.
  EXPECT_FALSE(placement->IsContentReady());
}

TEST_F(OfferWallStandIns, PlacementFailuresAreScriptable) {
  // A row gives a script, whether to connect at all, and the exact events expected. With a failing
  // connection, for example, the list is "connect failed" and then "request failure", because the
  // later request finds no connection. Having no content is not a failed request: it succeeds, and
  // "ready" simply never follows.
  struct Case {
    const char* name;
    PlacementWallScript script;
    bool connect;
    std::vector<std::string> events;
  } cases[] = {
      {"connect failure", {.connectFails = true}, true, {"connect failed", "request failure"}},
      {"not connected", {}, false, {"request failure"}},
      {"request failure", {.requestFails = true}, true, {"connected", "request failure"}},
      {"no content", {.noContent = true}, true, {"connected", "request success"}},
  };
  for (const Case& c : cases) {
    NewEngine();
    events.clear();
    PlacementWall::Script(c.script);
    if (c.connect) PlacementWall::Connect("key-1", {});
    // The connection gets half a second to answer before the request is made, which fixes the
    // order of the two events.
    driver->RunFor(0.5);
    auto placement = PlacementWall::CreatePlacement("offerwall");
    placement->RequestContent();
    driver->RunFor(1.0);
    EXPECT_EQ(Names(), c.events) << c.name;
    EXPECT_FALSE(placement->IsContentReady()) << c.name;
  }
}

TEST_F(OfferWallStandIns, TappingAnOfferCreditsItAndTheCloseButtonClosesTheWall) {
  WallUser person;
  // The wall has to stay open, or it could close by itself before the taps.
  person.closes = false;
  WallScreen::ScriptUser(person);
  auto placement = ConnectAndRequest();
  placement->ShowContent();
  ASSERT_TRUE(driver->RunUntil([] { return WallScreen::Current() != nullptr; }, 1.0));
  // The wall gets two frames to lay itself out, since the taps below aim at fixed points.
  driver->Step(2);
  // The first offer's row, then the X in the header (the panel is centred, three offers).
  Tap(540.f, 750.f);
  // An id of 0 means that no callback was sent, so anything else shows that the tap reached the
  // offer.
  ASSERT_NE(CurrencyCallbacks::LastSent(), 0u);
  auto delivery = CurrencyCallbacks::StatusOf(CurrencyCallbacks::LastSent());
  EXPECT_EQ(delivery.state, DeliveryState::Failed) << "no back-end is configured in this test";
  // The outcome of the delivery must also be visible to the player, in the status label of the row
  // that was tapped.
  auto* status = engine::detail::FindByPath(WallScreen::Current()->GetEntity(), "Backdrop/Panel/Offer0/Status");
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->GetComponent<engine::Label>()->Text().starts_with("Not sent"));
  Tap(930.f, 550.f);
  EXPECT_EQ(WallScreen::Current(), nullptr);
  EXPECT_EQ(Names().back(), "dismiss");
}

TEST_F(OfferWallStandIns, BoardShowsOnlyOnceStartedAndReportsEachShowInALaterFrame) {
  // The board has not been started yet, so the show is refused, and even the refusal waits for the
  // next frame.
  OfferBoard::ShowOfferWall({}, std::nullopt);
  EXPECT_TRUE(events.empty());
  driver->Step();
  EXPECT_EQ(Names(), (std::vector<std::string>{"failed to show"}));

  OfferBoard::Start("app-1", std::nullopt, false);
  OfferBoard::SetUserId("ads-1");
  // The board is started now, so this second refusal can come only from the script.
  OfferBoard::Script({.showFails = true});
  OfferBoard::ShowOfferWall({}, std::nullopt);
  driver->Step();
  EXPECT_EQ(Names().back(), "failed to show");

  // Completing an offer with close-on-redirect sends the credit and closes the wall.
  OfferBoard::Script({});
  WallUser player;
  player.completeOffers = {1};
  WallScreen::ScriptUser(player);
  OfferBoard::ShowOfferWall({true, {{"pub0", "com.example.game"}}}, std::nullopt);
  ASSERT_TRUE(driver->RunUntil([&] { return Names().back() == "closed"; }, 5.0));
  EXPECT_EQ(Names(), (std::vector<std::string>{"failed to show", "failed to show", "shown", "closed"}));
  // The two refused shows are not counted.
  EXPECT_EQ(OfferBoard::ShowCount(), 1);
  EXPECT_NE(CurrencyCallbacks::LastSent(), 0u);
}

// Records the application's focus events into the test's event list.
class FocusWatch : public engine::Component {
 public:
  std::function<void(bool)> onFocus;

 protected:
  // The handler is called without a check, and an empty std::function throws when called, so it
  // must be set before the first change of focus.
  void OnApplicationFocus(bool focused) override { onFocus(focused); }
};

// On a phone a wall is a full-screen activity: the game loses its focus while
// it is up and regains it when the wall closes, before the wall says so.
TEST_F(OfferWallStandIns, AWallTakesTheAppsFocusWhileUpAndGivesItBackOnClose) {
  auto& watch = engine::World::Get().CreateEntity("FocusWatch").AddComponent<FocusWatch>();
  watch.onFocus = [this](bool focused) { Note(focused ? "focus gained" : "focus lost"); };
  WallUser person;
  person.closes = false;
  WallScreen::ScriptUser(person);
  OfferBoard::Start("app-1", std::nullopt, false);
  OfferBoard::SetUserId("ads-1");
  OfferBoard::ShowOfferWall({}, std::nullopt);
  ASSERT_TRUE(driver->RunUntil([] { return WallScreen::Current() != nullptr; }, 1.0));
  driver->Step(2);
  // The focus goes before the wall reports itself shown. On closing it comes back before "closed",
  // so a handler of that event already runs with the game in focus.
  EXPECT_EQ(Names(), (std::vector<std::string>{"focus lost", "shown"}));
  WallScreen::Current()->Close();
  driver->Step(3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"focus lost", "shown", "focus gained", "closed"}));
  // The wall's hold on the focus must be released, not merely overridden.
  EXPECT_FALSE(driver->GetEngine().FocusHeldInApp());
}

// Whatever the wall's offers and however many lines its fine print wraps to,
// the panel holds its header, its rows and its fine print, none over another.
TEST_F(OfferWallStandIns, EveryPartOfAWallLiesInItsPanelWithoutOverlapping) {
  const std::string player = "Offers for player 3f6c2b8e-9d41-4a57-b0e2-7c1d5a9e4f08";
  // The texts grow from one short line to one that names the player twice, so that the fine print
  // wraps to different heights. With two walls and four texts, eight panels are checked.
  const std::string prints[] = {"Offers for player ads-1", player, player + " in com.zorbel.woodspin",
                                player + " in com.zorbel.woodspin, " + player};
  WallUser stays;
  stays.closes = false;
  WallScreen::ScriptUser(stays);
  for (const char* section : {"PlacementWall", "OfferBoard"}) {
    for (const auto& print : prints) {
      SCOPED_TRACE(std::string(section) + ": " + print);
      auto look = LoadWallLook(section);
      auto& wall = WallScreen::Open(look, print, nullptr, nullptr);
      driver->Step(2);
      // Finds a part by its path below the panel; an empty path gives the panel itself.
      auto part = [&](const std::string& path) {
        return engine::detail::FindByPath(wall.GetEntity(), "Backdrop/Panel" + path)->GetComponent<engine::RectTransform>();
      };
      const auto screen = part("")->ParentRectTransform()->CanvasBounds();
      const auto panel = part("")->CanvasBounds();
      EXPECT_TRUE(screen.Encloses(panel));
      std::vector<std::string> parts = {"/Header", "/FinePrint"};
      // The rows are taken from the wall's own data, so an offer added there is checked without a
      // change here.
      for (std::size_t i = 0; i < look.offers.size(); ++i) parts.push_back("/Offer" + std::to_string(i));
      for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(panel.Encloses(part(parts[i])->CanvasBounds())) << parts[i] << " spills out of the panel";
        // Starting at i + 1 compares each pair once and no part with itself. Three offers with the
        // header and the fine print are 5 parts, which makes 10 pairs.
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
          EXPECT_FALSE(part(parts[i])->CanvasBounds().Overlaps(part(parts[j])->CanvasBounds())) << parts[i] << " / " << parts[j];
        }
      }
      auto* footer = part("/FinePrint")->GetEntity().GetComponent<engine::Label>();
      // Lying inside the panel is not enough, as text can need more height than its rectangle has.
      // Half a pixel is allowed for rounding.
      EXPECT_LE(footer->PreferredHeight(), part("/FinePrint")->Size().y + 0.5f) << "the fine print needs more lines";
      // The wall is closed and given two frames to go before the next one opens.
      wall.Close();
      driver->Step(2);
    }
  }
}

TEST(CurrencyCallbackBody, IsSignedAsTheBackEndChecksIt) {
  // The example of server/README.md: wall, transaction, user, key and amount under "example-secret".
  auto body = nlohmann::json::parse(CurrencyCallbacks::SignedBody({"tapjoy", "tx-9", "ads-1", "tj", 40}, "example-secret"));
  // Comparing parsed JSON ignores the order of the keys and the spacing, but an additional or
  // missing field fails, as does an amount sent as text. The wall's name is passed in but is not a
  // field of the body.
  EXPECT_EQ(body, (nlohmann::json{{"transactionId", "tx-9"},
                                  {"userId", "ads-1"},
                                  {"appKey", "tj"},
                                  {"amount", 40},
                                  {"signature", "fd851023c6032471eae6d25e33cdc6263611a0081d064ce2d57a96b3319e9216"}}));
}

}  // namespace
