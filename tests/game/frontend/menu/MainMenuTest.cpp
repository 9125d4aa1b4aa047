#include <chrono>

#include "engine/Core/Time.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "game/SceneNames.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/menu/MainMenu.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameRandom.h"
#include "tests/game/support/FrontendFixture.h"

namespace game::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

class MainMenuTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    GameManager::clock = [this] { return now; };
    LogIn();
    CurrencyManager::Instance().Initialize();
  }
  MainMenu& Menu() {
    return *MainMenu::intance;  // the home scene's
  }
  std::string GiftLabel() { return Menu().giftLable->Text(); }
  bool GiftButtonOn() { return Menu().buttonDailyReward->Interactable(); }
  int Coins() { return CurrencyManager::Instance().Coin(); }
  // The device clock moves; the menu's own check, at most 1 s of game time later, sees it.
  void MoveClock(Clock::duration by) {
    now += by;
    driver_->RunFor(1.05);
  }

  Clock::time_point now = Clock::time_point(std::chrono::sys_days{std::chrono::year{2027} / 3 / 1} + 9h);
};

TEST_F(MainMenuTest, TheGiftLabelReadsReadyOrTheWholeTimeLeft) {
  struct Case {
    Clock::duration remaining;
    const char* text;
  };
  const Case cases[] = {{-5s, "READY!"},           {0s, "READY!"},          {1ms, "00:00:00"},
                        {1s, "00:00:01"},          {59min + 59s, "00:59:59"}, {8h - 1ms, "07:59:59"},
                        {8h, "08:00:00"},          {25h + 2min, "25:02:00"},
                        {std::chrono::days(365) + 8h - 32s, "8767:59:28"}};
  for (const auto& c : cases) EXPECT_EQ(MainMenu::GiftLabelText(c.remaining), c.text);
}

TEST_F(MainMenuTest, TheHomeScreenShowsTheRecordsAndTheEquippedKnife) {
  GameManager::HighScore = 57;
  GameManager::HighStage = 12;
  GameManager::SelectedKnifeIndex = 4;
  // The home screen is rebuilt, with fresh labels, every time its scene loads.
  engine::SceneManager::LoadSceneNow(SceneNames::HomeScene);
  driver_->Step(2);
  auto& menu = Menu();
  EXPECT_EQ(menu.bestScore->Text(), "57");
  EXPECT_EQ(menu.bestStage->Text(), "stage 12");
  EXPECT_EQ(menu.selectedKnifeImage->SpriteName(), "knife_05");
  EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
}

TEST_F(MainMenuTest, AFirstGiftIsReadyThenCountsDownEightHoursToTheSecond) {
  EXPECT_EQ(GiftLabel(), "READY!");
  EXPECT_TRUE(GiftButtonOn());
  const int before = Coins();
  Menu().OnGiftClick();
  const int gift = Coins() - before;
  EXPECT_GE(gift, 40);
  EXPECT_LE(gift, 69);
  EXPECT_TRUE(GiftLabel() == "08:00:00" || GiftLabel() == "07:59:59") << GiftLabel();
  EXPECT_FALSE(GiftButtonOn());
  // The gift's boundary: one second before it is not ready, at it the check frees the button.
  struct Step {
    Clock::duration move;
    bool ready;
    const char* label;
  };
  const Step steps[] = {{1h, false, "07:00:00"}, {7h - 1s, false, "00:00:01"}, {1s, true, "READY!"}};
  for (const auto& s : steps) {
    MoveClock(s.move);
    EXPECT_EQ(GiftButtonOn(), s.ready) << s.label;
    EXPECT_EQ(GiftLabel(), s.label);
  }
}

// The menu's buttons are found in the scene, outside its children: once the
// menu has gone, a tap on one of them reaches nothing.
TEST_F(MainMenuTest, AButtonThatOutlivesTheMenuNoLongerCallsIt) {
  auto daily = Menu().buttonDailyReward;
  const int before = Coins();
  engine::World::Get().Destroy(Menu());
  driver_->Step(1);
  ASSERT_NE(daily.Get(), nullptr);
  daily->OnPointerDown({});
  daily->OnPointerClick({});
  EXPECT_EQ(Coins(), before);
}

TEST_F(MainMenuTest, TheBlackScreenGoesTwoSecondsAfterTheGift) {
  Menu().OnGiftClick();
  EXPECT_TRUE(Menu().giftBlackScreen->ActiveSelf());
  driver_->RunFor(1.9);
  EXPECT_TRUE(Menu().giftBlackScreen->ActiveSelf());
  driver_->RunFor(0.2);
  EXPECT_FALSE(Menu().giftBlackScreen->ActiveSelf());
}

// Set back after a claim, the clock would stretch the wait: the stored gift
// time comes back to one interval from now, and the gift still never pays early.
TEST_F(MainMenuTest, AClockSetBackNeverStretchesTheWaitPastEightHoursNorPaysEarly) {
  Menu().OnGiftClick();
  const int coins = Coins();
  struct Case {
    Clock::duration move;
    const char* label;
  };
  const Case cases[] = {{-1h, "08:00:00"}, {-std::chrono::days(365), "08:00:00"}, {3h, "05:00:00"}, {5h - 1s, "00:00:01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    now += c.move;
    Menu().UpdateGiftStatus();
    EXPECT_EQ(GiftLabel(), c.label);
    EXPECT_FALSE(GiftButtonOn());
    Menu().OnGiftClick();  // a tap that reaches the screen anyway
    EXPECT_EQ(Coins(), coins);
  }
  // What was brought back is what is stored.
  EXPECT_EQ(static_cast<Clock::time_point>(GameManager::NextGiftTime), now + 1s);
  MoveClock(1s);
  EXPECT_EQ(GiftLabel(), "READY!");
}

// Taken long after it became ready, the gift pays once and the next one is
// a whole interval from the moment of taking it, not from when it was due.
TEST_F(MainMenuTest, AGiftTakenLongAfterItWasReadyPaysOnceAndWaitsEightHoursFromThen) {
  Menu().OnGiftClick();
  MoveClock(8h + std::chrono::days(3));
  ASSERT_TRUE(GiftButtonOn());
  const int before = Coins();
  Menu().OnGiftClick();
  Menu().OnGiftClick();
  EXPECT_GE(Coins() - before, 40);
  EXPECT_LE(Coins() - before, 69);
  EXPECT_FALSE(GiftButtonOn());
  EXPECT_EQ(GiftLabel(), "08:00:00");
  EXPECT_EQ(static_cast<Clock::time_point>(GameManager::NextGiftTime), now + 8h);
}

TEST_F(MainMenuTest, NeitherARestartNorAKillNorAReopenedMenuPaysTheGiftTwice) {
  Menu().OnGiftClick();
  const int coins = Coins();
  driver_->Step();  // the frame of the tap ends and is committed
  for (auto exit : {Exit::Clean, Exit::Kill}) {
    SCOPED_TRACE(exit == Exit::Clean ? "restart" : "kill");
    Restart(exit);
    LogIn();
    CurrencyManager::Instance().Initialize();
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(GiftButtonOn());
    Menu().OnGiftClick();
    EXPECT_EQ(Coins(), coins);
  }
}

TEST_F(MainMenuTest, TheGiftIsFortyToSixtyNineAndNeverSeventy) {
  int lowest = 1000, highest = 0;
  for (int take = 0; take < 400; ++take) {
    GameRandom::Seed(static_cast<std::uint32_t>(take));
    now += 8h;
    const int before = Coins();
    Menu().OnGiftClick();
    const int gift = Coins() - before;
    lowest = std::min(lowest, gift);
    highest = std::max(highest, gift);
  }
  EXPECT_EQ(lowest, 40);
  EXPECT_EQ(highest, 69);
}

// Gift times and amounts below 0, or an empty amount range, are refused naming the key.
TEST_F(MainMenuTest, NegativeGiftTimesAndAmountsAreRefused) {
  struct Case {
    nlohmann::json fields;
    const char* refused;  // null: accepted
  };
  const Case cases[] = {
      {{{"timeForNextGift", 0}, {"minGiftApple", 0}, {"maxGiftApple", 1}}, nullptr},
      {{{"timeForNextGift", -480}}, "MainMenu.timeForNextGift must be a whole number of at least 0, not -480"},
      {{{"minGiftApple", -40}}, "MainMenu.minGiftApple must be a whole number of at least 0"},
      {{{"minGiftApple", 70}, {"maxGiftApple", 70}}, "MainMenu.maxGiftApple must be a whole number of at least 71"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    MainMenu menu;
    try {
      menu.LoadFields(c.fields);
      EXPECT_EQ(c.refused, nullptr);
    } catch (const std::runtime_error& e) {
      ASSERT_NE(c.refused, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.refused), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace game::testing
