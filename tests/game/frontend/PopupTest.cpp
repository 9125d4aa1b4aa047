/*
 * Drives the settings popup through the shell's show and hide calls and reads the result from its
 * canvas group. The fixture has already run the start-up to its end, so the loading screen no
 * longer takes the taps. Input switches within the call itself while alpha follows over later
 * frames, so the tests look right after a call and again once the fade has had time to finish.
 */
#include "engine/Core/Time.h"
#include "engine/UI/Button.h"
#include "game/frontend/popups/SettingUI.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "game/frontend/sound/SettingManager.h"
#include "tests/game/frontend/ShellFixture.h"

namespace game::testing {
namespace {

class PopupTest : public StartedShellTest {
 protected:
  UIBase& Settings() { return *Shell().UiMapper.at(UiGameConstants::SettingUI); }
  float Alpha() { return Settings().canvasGroup->Alpha(); }
  // True only with both flags set; a false result means at least one is off.
  bool TakesInput() {
    auto& group = *Settings().canvasGroup;
    return group.Interactable() && group.BlocksRaycasts();
  }
};

TEST_F(PopupTest, OpeningAndClosingFadeOverHalfASecondWithAClickAndInputOnlyWhileShown) {
  EXPECT_EQ(Alpha(), 0.f);
  EXPECT_FALSE(TakesInput());
  // Hidden, its toggle takes no tap.
  const bool soundOn = SettingManager::Instance().soundOn();
  TapElement("SoundButton");
  EXPECT_EQ(SettingManager::Instance().soundOn(), soundOn);

  const auto clicks = Plays("click_ui");
  auto* shown = Shell().ShowPopup(UiGameConstants::SettingUI);
  EXPECT_EQ(shown, &Settings());
  EXPECT_TRUE(Settings().isShow());
  EXPECT_TRUE(TakesInput());  // at once, before the fade
  EXPECT_EQ(Plays("click_ui"), clicks + 1);
  Step(15);
  EXPECT_GT(Alpha(), 0.2f);
  EXPECT_LT(Alpha(), 1.f);
  // Asked again while shown: the same popup, no click, the fade goes on.
  EXPECT_EQ(Shell().ShowPopup(UiGameConstants::SettingUI), shown);
  EXPECT_EQ(Plays("click_ui"), clicks + 1);
  // 15 + 17 frames make 32, about 0.53 s at 60 a second, just past the half second. Had the second
  // ShowPopup restarted the fade, only 17 frames (0.28 s) would count and alpha would still be
  // below 1.
  Step(17);
  EXPECT_EQ(Alpha(), 1.f);

  TapElement("SoundButton");
  EXPECT_NE(SettingManager::Instance().soundOn(), soundOn);
  TapElement("SoundButton");

  Shell().HidePopup(UiGameConstants::SettingUI);
  EXPECT_FALSE(Settings().isShow());
  EXPECT_FALSE(TakesInput());
  RunFor(0.55);
  EXPECT_EQ(Alpha(), 0.f);
  Shell().HidePopup(UiGameConstants::SettingUI);  // hidden: nothing happens
  EXPECT_EQ(Plays("click_ui"), clicks + 3);        // open, sound back on, close
}

TEST_F(PopupTest, TheCloseButtonDuringTheOpenFadeStopsInputAtOnceAndFadesOut) {
  Shell().ShowPopup(UiGameConstants::SettingUI);
  Step(6);
  TapElement("SettingClose");
  EXPECT_FALSE(Settings().isShow());
  EXPECT_FALSE(TakesInput());
  RunFor(0.6);
  EXPECT_EQ(Alpha(), 0.f);
}

TEST_F(PopupTest, FadesRunInRealTimeWhileTheGameIsPaused) {
  engine::Time::SetTimeScale(0.f);
  Shell().ShowPopup(UiGameConstants::SettingUI);
  // RunFor counts frames (0.6 s is 36), not game time, so it ends even at time scale 0. The check
  // below is an EXPECT, so the scale is put back even when it fails.
  RunFor(0.6);
  EXPECT_EQ(Alpha(), 1.f);
  engine::Time::SetTimeScale(1.f);
}

TEST_F(PopupTest, AShownPopupIsDrawnAboveItsSiblings) {
  Shell().ShowPopup(UiGameConstants::LostConnectionUI);
  Shell().ShowPopup(UiGameConstants::SettingUI);
  auto& popups = Settings().GetEntity().Parent()->Children();
  EXPECT_EQ(popups.back(), &Settings().GetEntity());
}

TEST_F(PopupTest, AnUnregisteredIdIsAProgrammerErrorNotACrash) {
  EXPECT_EQ(Shell().ShowPopup("NoSuchUI"), nullptr);
  EXPECT_TRUE(engine::Log::Contains("no popup is registered as 'NoSuchUI'"));
  Shell().HidePopup("NoSuchUI");
  EXPECT_EQ(Shell().GetPopup("NoSuchUI"), nullptr);
  Step();
}

}  // namespace
}  // namespace game::testing
