// The finished product as a player uses it: the real game program (woodspin)
// in a window of a private Xvfb, driven by taps at places of its 540 x 960
// reference layout scaled to the window, and checked at chosen pixels of a
// screenshot at each step; online against the real back-end program on
// loopback (wired as scripts/run.sh wires it), and offline on the device's
// own server. Numbers the pixels cannot tell (coins, records, the equipped
// knife, settings) are read from the program's stored preferences.
//
// Every step's screenshot and the programs' logs are kept in the build folder
// under artefacts/journeys/<journey>/ (NN-step.png, game-N.log).
#include <gtest/gtest.h>
#include <cstdlib>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Render/Image.h"
#include "game/frontend/shops/ShopItem.h"
#include "game/frontend/sound/SettingManager.h"
#include "game/gameplay/GameManager.h"
#include "tests/game/support/Shell.h"
#include "tests/game/support/StoredState.h"
#include "tests/game/support/XDisplay.h"
#include "tests/sdk/support/BackendProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace game::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Places of the reference layout, 540 x 960 from the top left.
struct Place {
  int x, y;
};
constexpr int LayoutWidth = 540;
constexpr int LayoutHeight = 960;

namespace home {
constexpr Place Play{270, 630};
constexpr Place PlayFace{180, 630};  // the green face beside the word
constexpr Place KnifeShop{104, 730};
constexpr Place Gift{324, 730};
constexpr Place GiftFace{300, 712};  // the button's green face beside its icon
constexpr Place Settings{435, 730};
constexpr Place Knife{270, 542};  // the handle of the equipped knife
}  // namespace home
namespace play {
constexpr Place Throw{270, 792};      // below the game-over panel and above the banner
constexpr Place Backdrop{30, 300};    // the play scene's purple backdrop
constexpr Place Knife{270, 813};      // the handle of the knife waiting to be thrown
constexpr Place Panel{104, 490};      // the cream game-over panel
constexpr Place WatchAd{270, 534};
constexpr Place Restart{150, 643};
constexpr Place Home{389, 643};
}  // namespace play
namespace ad {
constexpr Place Creative{270, 480};  // the test ad's blue creative
constexpr Place CloseFace{465, 45};  // the grey close button beside its X
constexpr Place Close{488, 72};
}  // namespace ad
namespace knifeShop {
constexpr Place CloseFace{510, 40};  // the red close button beside its cross
constexpr Place Close{494, 31};
constexpr Place SecondKnife{218, 576};
constexpr Place Unlock{90, 780};
}  // namespace knifeShop
namespace settings {
constexpr Place Panel{104, 625};
constexpr Place SoundSwitch{365, 409};  // green while on
constexpr Place SoundToggle{390, 409};
constexpr Place Close{469, 249};
}  // namespace settings

// The knife shop's price of one knife (data/game/templates/shops/Shops.json).
constexpr int UnlockPrice = 250;

bool Near(Rgb c, Rgb want, int tolerance = 16) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}
bool Cream(Rgb c) { return Near(c, {242, 223, 184}, 14); }
int Brightness(Rgb c) { return (c.r + c.g + c.b) / 3; }

// One screenshot of the game's window, read at places of the reference layout.
struct Shot {
  engine::Image image;
  Rgb At(Place p) const {
    auto c = image.At(p.x * image.Width() / LayoutWidth, p.y * image.Height() / LayoutHeight);
    return {c.r, c.g, c.b};
  }
  bool AdShowing() const { return Near(At(ad::Creative), {41, 107, 191}, 10); }
  bool AdClosable() const { return AdShowing() && Near(At(ad::CloseFace), {217, 217, 217}, 10); }
  // Each screen is taken as reached once its fade-in is over: its colours at full strength.
  bool Loading() const { return Near(At(play::Backdrop), {67, 41, 24}, 20) && !AdShowing(); }
  bool Home() const { return Near(At(home::PlayFace), {90, 195, 72}, 12) && Near(At(play::Backdrop), {37, 93, 126}, 12); }
  bool Playing() const { return Near(At(play::Backdrop), {41, 32, 70}, 12); }
  bool GameOver() const { return !AdShowing() && Cream(At(play::Panel)); }
  bool KnifeShopOpen() const {
    auto c = At(knifeShop::CloseFace);
    return !AdShowing() && c.r > 180 && c.g < 110 && c.b < 110;
  }
  bool SettingsOpen() const { return !AdShowing() && Cream(At(settings::Panel)); }
};

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int CountLines(const std::filesystem::path& file, const std::regex& pattern) {
  auto text = ReadFile(file);
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

// The journeys' shared ground: a private display, a fresh data folder, the
// artefact folder, and one running game program at a time.
class ProductJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto problem = XDisplay::Problem(); !problem.empty()) GTEST_SKIP() << problem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    artefacts_ = std::filesystem::path(WOODSPIN_JOURNEY_ARTEFACTS) / info->name();
    std::filesystem::remove_all(artefacts_);
    std::filesystem::create_directories(artefacts_);
    display_ = std::make_unique<XDisplay>(artefacts_ / "xvfb.log");
    // The programs this test starts find the display, and play their sound nowhere.
    setenv("DISPLAY", display_->Name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  void TearDown() override {
    game_.reset();
    display_.reset();
  }

  std::filesystem::path DataFolder() const { return folder_.Path() / "data"; }
  StoredState Stored() const { return StoredState(DataFolder()); }

  // Starts the program on this device with `options`, as a player opening the app.
  void Launch(const std::vector<std::string>& options) {
    std::vector<std::string> args = {WOODSPIN_GAME_BINARY, "--set", "dataFolder=" + DataFolder().string()};
    args.insert(args.end(), options.begin(), options.end());
    gameLog_ = artefacts_ / ("game-" + std::to_string(++launches_) + ".log");
    game_ = std::make_unique<testsupport::ChildProcess>(args, gameLog_);
    window_ = 0;
    const auto deadline = Clock::now() + 60s;
    while (!(window_ = display_->FindWindowOf(game_->Pid()))) {
      ASSERT_LT(Clock::now(), deadline) << "the game opened no window:\n" << game_->Log();
      ASSERT_FALSE(game_->WaitAtMost(50ms)) << "the game ended at start:\n" << game_->Log();
    }
  }

  // Closes the window as a player does; the program ends with 0.
  void Quit() {
    display_->RequestClose(window_);
    auto code = game_->WaitAtMost(60s);
    ASSERT_TRUE(code.has_value()) << "the game did not end after its window was closed";
    EXPECT_EQ(*code, 0) << ReadFile(gameLog_);
    game_.reset();
  }

  Shot Capture() { return {display_->Capture(window_)}; }
  // The screen now, kept as NN-name.png.
  Shot Keep(const std::string& name) {
    auto shot = Capture();
    Save(shot, name);
    return shot;
  }
  void Save(const Shot& shot, const std::string& name) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", ++shots_);
    shot.image.SavePng(artefacts_ / (number + name + ".png"));
  }

  void Tap(Place p, std::chrono::milliseconds hold = 40ms) {
    int width = 0, height = 0;
    display_->Size(window_, width, height);
    display_->Tap(window_, p.x * width / LayoutWidth, p.y * height / LayoutHeight, hold);
  }

  // Screenshots until `condition` holds (kept as NN-name.png), or until
  // `limit`: then the last one is kept as NN-name-not-reached.png and the
  // step fails. `between` runs after each screenshot that did not hold.
  ::testing::AssertionResult Await(const std::string& name, const std::function<bool(const Shot&)>& condition,
                                   std::chrono::seconds limit = 60s, const std::function<void(const Shot&)>& between = {}) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
      auto shot = Capture();
      if (condition(shot)) {
        Save(shot, name);
        return ::testing::AssertionSuccess();
      }
      if (Clock::now() >= deadline || !game_->Running() || game_->WaitAtMost(0ms)) {
        Save(shot, name + "-not-reached");
        return ::testing::AssertionFailure() << "not reached: " << name << "\n" << ReadFile(gameLog_);
      }
      if (between) between(shot);
      std::this_thread::sleep_for(50ms);
    }
  }
  // The stored preferences until `condition` holds, at most `limit`.
  ::testing::AssertionResult AwaitStored(const std::string& what, const std::function<bool(const StoredState&)>& condition,
                                         std::chrono::seconds limit = 30s) {
    const auto deadline = Clock::now() + limit;
    while (!condition(Stored())) {
      if (Clock::now() >= deadline) return ::testing::AssertionFailure() << "never stored: " << what;
      std::this_thread::sleep_for(50ms);
    }
    return ::testing::AssertionSuccess();
  }

  // The loading screen, then home; a full-screen ad that comes up on the way
  // (the app-open ad) is closed as soon as it can be.
  ::testing::AssertionResult LoadToHome(const std::string& name, bool expectAppOpenAd) {
    bool sawAd = false;
    auto closeAds = [&](const Shot& shot) {
      sawAd = sawAd || shot.AdShowing();
      if (shot.AdClosable()) Tap(ad::Close);
    };
    // The app-open ad is asked for once the loading screen has gone.
    if (expectAppOpenAd) {
      if (auto reached = Await(name + "-app-open-ad", [](const Shot& s) { return s.AdShowing(); }, 90s); !reached) {
        return reached;
      }
    }
    auto home = Await(name, [](const Shot& s) { return s.Home(); }, 90s, closeAds);
    if (home && expectAppOpenAd && !sawAd) return ::testing::AssertionFailure() << "no app-open ad was shown";
    return home;
  }

  // Taps as fast as knives come until one strikes a stuck knife and the game-over panel shows.
  ::testing::AssertionResult LoseARun(const std::string& name) {
    return Await(name, [](const Shot& s) { return s.GameOver(); }, 120s, [&](const Shot&) {
      for (int i = 0; i < 4; ++i) Tap(play::Throw, 15ms);
    });
  }

  // Leaves the game-over panel by `button` for `arrived`, closing the
  // interstitial that may come first; answers whether one was shown.
  bool LeavePanel(Place button, const std::string& name, const std::function<bool(const Shot&)>& arrived) {
    Tap(button);
    bool sawAd = false;
    EXPECT_TRUE(Await(
        name, [&](const Shot& s) { return arrived(s); }, 60s,
        [&](const Shot& shot) {
          if (shot.AdShowing() && !sawAd) {
            sawAd = true;
            Save(shot, name + "-interstitial");
          }
          if (shot.AdClosable()) Tap(ad::Close);
        }));
    return sawAd;
  }

  testsupport::TempFolder folder_;
  std::filesystem::path artefacts_;
  std::unique_ptr<XDisplay> display_;
  std::unique_ptr<testsupport::ChildProcess> game_;
  std::filesystem::path gameLog_;
  unsigned long window_ = 0;
  int launches_ = 0;
  int shots_ = 0;
};

// The ad network's test ads count down in real time; short ones keep the journey short.
const std::vector<std::string> ShortAds = {"--set", "adNetwork.countdownSeconds.rewarded=2",
                                           "--set", "adNetwork.countdownSeconds.interstitial=2",
                                           "--set", "adNetwork.countdownSeconds.appOpen=1"};

class OnlineProductJourneyTest : public ProductJourney {
 protected:
  void SetUp() override {
    ProductJourney::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(sdktest::BackendProcess::ProgramProblem(), "");
    // The back-end's sample game block, as scripts/run.sh serves it, with a
    // reward-callback secret of this run and no wait between the game-over
    // panel's rewarded ads, so that a few of them buy a knife.
    auto sample = nlohmann::json::parse(ReadFile(std::filesystem::path(WOODSPIN_SOURCE_DIR) / "server/woodspin-server.sample.json"));
    auto application = sample["applications"]["woodspin"];
    application["rewardCallbackSecret"] = RewardSecret;
    application["offerWallCallbackSecret"] = sdktest::kOfferWallSecret;
    application["cooldownSeconds"]["gameplayCD"] = 0;
    // The idle rewarded-interstitial offer is not part of these journeys: it never comes up in them.
    application["adMob"]["rewardedInterstitialWaiting"] = 3600;
    auto device = nlohmann::json::parse(ReadFile(std::filesystem::path(WOODSPIN_SOURCE_DIR) / "data/platform/Device.json"));
    backend_ = std::make_unique<sdktest::BackendProcess>(folder_.Path() / "backend", device["applicationId"], application);
    backend_->Start();
    std::ofstream(folder_.Path() / "reward-callback-secret") << RewardSecret;
  }
  void TearDown() override {
    ProductJourney::TearDown();
    if (backend_) std::filesystem::copy_file(backend_->LogFile(), artefacts_ / "backend.log",
                                             std::filesystem::copy_options::overwrite_existing);
    backend_.reset();
  }

  // The game, the offer walls and the ad network's stand-in pointed at the back-end, as scripts/run.sh does.
  void LaunchOnline() {
    const auto origin = backend_->Origin();
    const auto ca = backend_->CaFile().string();
    std::vector<std::string> options = {
        "--set", "ZorbelConfig.domain=" + origin,
        "--set", "ZorbelConfig.caFile=" + ca,
        "--set", "ZorbelConfig.probeUrl=" + origin + "/api/v1/health",
        "--set", "offerWalls.backend=" + origin,
        "--set", "offerWalls.caFile=" + ca,
        "--set", std::string("offerWalls.secret=") + sdktest::kOfferWallSecret,
        "--set", "adNetwork.backendUrl=" + origin,
        "--set", "adNetwork.caFile=" + ca,
        "--set", "adNetwork.secretFile=" + (folder_.Path() / "reward-callback-secret").string()};
    options.insert(options.end(), ShortAds.begin(), ShortAds.end());
    Launch(options);
  }

  int ConfirmedRewards() const {
    static const std::regex confirmed(R"(POST /api/v1/adnetwork/reward-callback 200 REWARD_CONFIRMED)");
    return CountLines(backend_->LogFile(), confirmed);
  }

  // The game-over panel's rewarded ad, watched to its end: 50 coins, only once the back-end confirmed it.
  void WatchRewardedAd(int round) {
    SCOPED_TRACE("rewarded ad " + std::to_string(round));
    const int coins = Stored().Coins().value_or(0);
    const int confirmed = ConfirmedRewards();
    // The next ad loads a few seconds after the last one closed; until then the
    // button answers "No Ads Available", and the player taps again.
    Tap(play::WatchAd);
    auto lastTap = Clock::now();
    ASSERT_TRUE(Await(
        "rewarded-ad-" + std::to_string(round), [](const Shot& s) { return s.AdShowing(); }, 60s, [&](const Shot& s) {
          if (s.GameOver() && Clock::now() - lastTap > 3s) {
            Tap(play::WatchAd);
            lastTap = Clock::now();
          }
        }));
    // The network's servers confirm the view to the back-end when the countdown ends, before the ad is closed.
    const auto deadline = Clock::now() + 60s;
    while (ConfirmedRewards() == confirmed) {
      ASSERT_LT(Clock::now(), deadline) << "the back-end confirmed no reward:\n" << ReadFile(backend_->LogFile());
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(Stored().Coins().value_or(0), coins) << "coins paid before the ad was closed";
    ASSERT_TRUE(Await("rewarded-ad-" + std::to_string(round) + "-earned", [](const Shot& s) { return s.AdClosable(); }));
    Tap(ad::Close);
    ASSERT_TRUE(Await("rewarded-ad-" + std::to_string(round) + "-closed", [](const Shot& s) { return s.GameOver(); }));
    ASSERT_TRUE(AwaitStored("50 coins for the ad", [&](const StoredState& s) { return s.Coins() == coins + 50; }));
  }

  static constexpr const char* RewardSecret = "journey-reward-callback-secret-0123456789";
  std::unique_ptr<sdktest::BackendProcess> backend_;
};

TEST_F(OnlineProductJourneyTest, GiftAdsKnifeAndSettingsOutliveARestart) {
  LaunchOnline();
  ASSERT_TRUE(Await("loading", [](const Shot& s) { return s.Loading(); }, 60s));
  ASSERT_TRUE(LoadToHome("home", true));

  // The daily gift: 40 to 69 coins, and the 8-hour countdown instead of the ready button.
  auto ready = Capture();
  const int before = Stored().Coins().value_or(0);
  EXPECT_EQ(before, 0) << "a new player has coins";
  Tap(home::Gift);
  ASSERT_TRUE(AwaitStored("the gift's coins", [&](const StoredState& s) { return s.Coins().value_or(0) > before; }));
  auto stored = Stored();
  const int gift = stored.Coins().value_or(0) - before;
  EXPECT_GE(gift, 40);
  EXPECT_LE(gift, 69);
  ASSERT_TRUE(stored.NextGift().has_value());
  const auto nextGift = *stored.NextGift();
  const auto untilGift = nextGift - std::chrono::system_clock::now();
  EXPECT_GT(untilGift, 8h - 5min);
  EXPECT_LE(untilGift, 8h);
  auto counting = Await("gift-counting-down", [](const Shot& s) { return s.Home(); });
  ASSERT_TRUE(counting);
  EXPECT_LT(Brightness(Capture().At(home::GiftFace)), Brightness(ready.At(home::GiftFace)) - 20)
      << "the gift button still looks ready: " << Capture().At(home::GiftFace) << " after " << ready.At(home::GiftFace);

  // Play, and lose on a knife.
  Tap(home::Play);
  ASSERT_TRUE(Await("play", [](const Shot& s) { return s.Playing(); }));
  const Rgb firstKnife = Capture().At(play::Knife);
  ASSERT_TRUE(LoseARun("game-over"));
  const int firstBest = Stored().Int(GameManager::HighScore.Key()).value_or(0);
  EXPECT_GT(firstBest, 0);

  // Rewarded ads on the panel until the coins buy a knife.
  for (int round = 1; Stored().Coins().value_or(0) < UnlockPrice; ++round) {
    ASSERT_LE(round, 6) << "the ads paid too little";
    WatchRewardedAd(round);
    if (HasFatalFailure()) return;
  }

  // After a reward the restart is at once; the next panel's restart brings the interstitial.
  EXPECT_FALSE(LeavePanel(play::Restart, "restart-after-reward", [](const Shot& s) { return s.Playing(); }))
      << "an interstitial came after a rewarded ad";
  ASSERT_TRUE(LoseARun("game-over-2"));
  EXPECT_TRUE(LeavePanel(play::Restart, "restart", [](const Shot& s) { return s.Playing(); }))
      << "no interstitial before the restart";
  ASSERT_TRUE(LoseARun("game-over-3"));
  LeavePanel(play::Home, "home-again", [](const Shot& s) { return s.Home(); });

  // The knife shop: the second knife for coins, equipped at once.
  const Rgb defaultKnifeAtHome = Capture().At(home::Knife);
  const int coinsBeforeShop = Stored().Coins().value_or(0);
  Tap(home::KnifeShop);
  ASSERT_TRUE(Await("knife-shop", [](const Shot& s) { return s.KnifeShopOpen(); }));
  Tap(knifeShop::SecondKnife);
  ASSERT_TRUE(Await("knife-shop-second-knife", [](const Shot& s) { return Green(s.At(knifeShop::Unlock)); }));
  Tap(knifeShop::Unlock);
  const auto unlockKey = ShopItem::UnlockKey(1);
  ASSERT_TRUE(AwaitStored("the unlocked knife", [&](const StoredState& s) {
    return s.Int(unlockKey) == 1 && s.Int(GameManager::SelectedKnifeIndex.Key()) == 1;
  }));
  EXPECT_EQ(Stored().Coins().value_or(0), coinsBeforeShop - UnlockPrice);
  Keep("knife-unlocked");
  Tap(knifeShop::Close);
  ASSERT_TRUE(Await("home-with-new-knife", [&](const Shot& s) {
    return s.Home() && !Near(s.At(home::Knife), defaultKnifeAtHome, 30);
  }));

  // The knife thrown is the new one.
  Tap(home::Play);
  ASSERT_TRUE(Await("play-new-knife", [](const Shot& s) { return s.Playing(); }));
  const Rgb newKnife = Capture().At(play::Knife);
  EXPECT_FALSE(Near(newKnife, firstKnife, 30)) << "the play scene throws the old knife: " << newKnife;
  ASSERT_TRUE(LoseARun("game-over-new-knife"));
  LeavePanel(play::Home, "home-before-settings", [](const Shot& s) { return s.Home(); });

  // Sound off in the settings.
  Tap(home::Settings);
  ASSERT_TRUE(Await("settings", [](const Shot& s) { return s.SettingsOpen() && Green(s.At(settings::SoundSwitch)); }));
  Tap(settings::SoundToggle);
  ASSERT_TRUE(Await("sound-off", [](const Shot& s) { return s.SettingsOpen() && !Green(s.At(settings::SoundSwitch)); }));
  ASSERT_TRUE(AwaitStored("sound off", [](const StoredState& s) { return s.Int(SettingManager::saveSoundString) == 0; }));
  Tap(settings::Close);
  ASSERT_TRUE(Await("home-before-quit", [](const Shot& s) { return s.Home(); }));
  const auto before_quit = Stored();
  const int best = before_quit.Int(GameManager::HighScore.Key()).value_or(0);
  const int coins = before_quit.Coins().value_or(-1);
  EXPECT_GE(best, firstBest);
  Quit();
  if (HasFatalFailure()) return;

  // The program again on the same device: everything kept, the gift still counting down.
  LaunchOnline();
  ASSERT_TRUE(LoadToHome("home-after-restart", true));
  auto again = Stored();
  EXPECT_EQ(again.Int(GameManager::HighScore.Key()), best);
  EXPECT_EQ(again.Coins(), coins);
  EXPECT_EQ(again.Int(unlockKey), 1);
  EXPECT_EQ(again.Int(GameManager::SelectedKnifeIndex.Key()), 1);
  EXPECT_EQ(again.Int(SettingManager::saveSoundString), 0);
  ASSERT_TRUE(again.NextGift().has_value());
  EXPECT_EQ(*again.NextGift(), nextGift);
  auto home = Capture();
  EXPECT_FALSE(Near(home.At(home::Knife), defaultKnifeAtHome, 30)) << "home shows the old knife";
  EXPECT_LT(Brightness(home.At(home::GiftFace)), Brightness(ready.At(home::GiftFace)) - 20) << "the gift looks ready again";
  Tap(home::Settings);
  ASSERT_TRUE(Await("settings-after-restart", [](const Shot& s) { return s.SettingsOpen(); }));
  EXPECT_FALSE(Green(Capture().At(settings::SoundSwitch))) << "the sound is on again";
  Tap(settings::Close);
  ASSERT_TRUE(Await("home-after-restart-settings", [](const Shot& s) { return s.Home(); }));
  Quit();
}

using OfflineProductJourneyTest = ProductJourney;

TEST_F(OfflineProductJourneyTest, StartPlayAndRecordsOutliveARestart) {
  const std::vector<std::string> offline = {"--set", "ZorbelConfig.isFakeServer=true"};
  auto options = offline;
  options.insert(options.end(), ShortAds.begin(), ShortAds.end());
  Launch(options);
  ASSERT_TRUE(Await("loading", [](const Shot& s) { return s.Loading(); }, 60s));
  ASSERT_TRUE(LoadToHome("home", false));

  Tap(home::Play);
  ASSERT_TRUE(Await("play", [](const Shot& s) { return s.Playing(); }));
  ASSERT_TRUE(LoseARun("game-over"));
  ASSERT_TRUE(AwaitStored("a best score", [](const StoredState& s) { return s.Int(GameManager::HighScore.Key()) > 0; }));
  LeavePanel(play::Home, "home-again", [](const Shot& s) { return s.Home(); });
  const auto kept = Stored();
  const int best = kept.Int(GameManager::HighScore.Key()).value_or(0);
  const int stage = kept.Int(GameManager::HighStage.Key()).value_or(0);
  const int coins = kept.Coins().value_or(0);
  EXPECT_GT(stage, 0);
  Quit();
  if (HasFatalFailure()) return;

  Launch(options);
  ASSERT_TRUE(LoadToHome("home-after-restart", false));
  auto again = Stored();
  EXPECT_EQ(again.Int(GameManager::HighScore.Key()), best);
  EXPECT_EQ(again.Int(GameManager::HighStage.Key()), stage);
  EXPECT_EQ(again.Coins().value_or(0), coins);
  Tap(home::Play);
  ASSERT_TRUE(Await("play-after-restart", [](const Shot& s) { return s.Playing(); }));
  Quit();
}

}  // namespace
}  // namespace game::testing
