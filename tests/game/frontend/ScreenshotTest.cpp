// The front end's screens in the real window (Xvfb on the test machine),
// saved as PNGs under the build folder and checked at chosen pixels. Skipped
// when no display can be opened.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Core/Time.h"
#include "engine/Render/Sprite.h"
#include "engine/Scene/World.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiImage.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/menu/MainMenu.h"
#include "game/frontend/shops/KnifeShopUI.h"
#include "game/frontend/popups/LoadingUI.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "tests/game/support/WindowTest.h"

// The X11 and GL driver libraries keep allocations past SDL_Quit; this binary
// skips leak checking (the headless front-end tests keep it).
extern "C" int __lsan_is_turned_off() { return 1; }

namespace game::testing {
namespace {

class ScreenshotTest : public WindowTest {
 protected:
  ScreenshotTest() : WindowTest("front end screenshots", WOODSPIN_SCREENSHOT_DIR) {}

  GeneralFunction& Shell() { return *GeneralFunction::intance; }
  float Bar() { return Shell().loadingUI->loadingSlideImage->FillAmount(); }
};

TEST_F(ScreenshotTest, TheLoadingScreenWithItsBarPartFilled) {
  engine::Time::SetTimeScale(4.f);
  ASSERT_TRUE(StepUntil([this] { return Bar() > 0.35f && Bar() < 0.45f; }, 60 * 10));
  Steps(1);
  auto image = Shot("loading");
  // The bar spans x 90..450 at y 740; filled on the left, the dark track on the right.
  auto filled = At(image, 110, 740);
  auto empty = At(image, 430, 740);
  EXPECT_GT(filled.r, 180);
  EXPECT_GT(filled.g, 110);
  EXPECT_LT(filled.b, 110);
  EXPECT_LT(empty.r, 110);
  EXPECT_LT(empty.g, 90);
}

TEST_F(ScreenshotTest, TheHomeScene) {
  FinishStartUp();
  auto image = Shot("home");
  auto play = At(image, 200, 630);  // the green play button
  EXPECT_GT(play.g, play.r + 40);
  EXPECT_GT(play.g, play.b + 40);
  auto background = At(image, 270, 812);  // the blue home background, under the buttons
  EXPECT_GT(background.b, background.r + 20);
}

// The loading screen hides the home scene, so the home's art is not decoded
// for its first frame but behind it, and is there once the screen has closed.
TEST_F(ScreenshotTest, TheHomeArtIsDecodedBehindTheLoadingScreenAndShowsOnceItCloses) {
  Steps(1);
  EXPECT_EQ(engine::Sprites::StateOf("bg_loading"), engine::SpriteState::Decoded);
  EXPECT_EQ(engine::Sprites::StateOf("bg_home"), engine::SpriteState::OnDisk);
  EXPECT_EQ(engine::Sprites::StateOf("button_wide_green"), engine::SpriteState::OnDisk);
  Steps(1);
  EXPECT_NE(engine::Sprites::StateOf("bg_home"), engine::SpriteState::OnDisk);
  EXPECT_NE(engine::Sprites::StateOf("button_wide_green"), engine::SpriteState::OnDisk);
  FinishStartUp();
  EXPECT_EQ(engine::Sprites::StateOf("bg_home"), engine::SpriteState::Decoded);
  EXPECT_FALSE(engine::Sprites::Get("bg_home").placeholder);
  auto image = Shot("home-after-loading");
  auto play = At(image, 200, 630);  // the green play button
  EXPECT_GT(play.g, play.r + 40);
  auto background = At(image, 270, 812);  // the blue home background
  EXPECT_GT(background.b, background.r + 20);
  EXPECT_GT(background.b, 60);
}

// What the program decodes while its window opens: the images of the loading
// screen's template, nested templates included, and nothing of the home.
TEST_F(ScreenshotTest, TheLoadingScreensArtIsDecodedAheadFromItsTemplate) {
  engine::Sprites::Clear();
  LoadingUI::DecodeArtAhead();
  for (const char* name : {"bg_loading", "logo_emblem", "loading_bar_back", "loading_bar_fill"}) {
    EXPECT_NE(engine::Sprites::StateOf(name), engine::SpriteState::OnDisk) << name;
  }
  EXPECT_EQ(engine::Sprites::StateOf("bg_home"), engine::SpriteState::OnDisk);
  EXPECT_FALSE(engine::Sprites::Get("bg_loading").placeholder);
}

TEST_F(ScreenshotTest, TheSettingsPopupOpen) {
  FinishStartUp();
  Shell().ShowPopup(UiGameConstants::SettingUI);
  Steps(40);
  auto image = Shot("settings");
  auto panel = At(image, 150, 560);  // the cream panel between the two rows
  EXPECT_GT(panel.r, 190);
  EXPECT_GT(panel.g, 160);
  EXPECT_GT(panel.b, 110);
  auto dimmed = At(image, 270, 900);  // the background under the dim
  EXPECT_LT(dimmed.b, 90);
  auto toggle = At(image, 360, 408);  // the sound toggle, on: green
  EXPECT_GT(toggle.g, toggle.r + 30);
}

// What the player sees of each switch, tapped in the window: green with the
// setting on, grey with it off, for sound and vibration each way; and the
// row's icon with its waves when on, crossed out when off.
TEST_F(ScreenshotTest, TheSettingsSwitchesShowTheirSettingsAsTheyAreTapped) {
  FinishStartUp();
  Shell().ShowPopup(UiGameConstants::SettingUI);
  Steps(40);
  auto tap = [this](const char* name) {
    auto* e = engine::World::Get().Find(name);
    ASSERT_NE(e, nullptr) << name;
    auto corners = e->GetComponent<engine::RectTransform>()->WorldCorners();
    driver_->Tap(engine::CanvasSpaceToScreen((corners[0] + corners[2]) * 0.5f));
    Steps(3);
  };
  // Each switch's track beside its knob: green left of it when on, grey (not the white knob) right of it when off.
  auto on = [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; };
  auto off = [](Rgb c) { return std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 20 && c.r > 90 && c.r < 210; };
  // The icons' brown ink against the cream panel; each icon is checked where the off icon's cross
  // stands and at one of the on icon's waves that the off icon does not cover.
  auto ink = [](Rgb c) { return c.r < 130 && c.b < 70; };
  auto panel = [](Rgb c) { return c.r > 200 && c.g > 180 && c.b > 140; };
  struct Step {
    const char* button;
    const char* shot;
    bool soundOn, vibrateOn;
  };
  const Step steps[] = {{"SoundButton", "settings-sound-off", false, true},
                        {"VibrateButton", "settings-vibration-off", false, false},
                        {"SoundButton", "settings-sound-on", true, false},
                        {"VibrateButton", "settings-vibration-on", true, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.shot);
    tap(step.button);
    auto image = Shot(step.shot);
    const Rgb sound = At(image, step.soundOn ? 360 : 415, 408);
    const Rgb vibrate = At(image, step.vibrateOn ? 360 : 415, 528);
    EXPECT_TRUE(step.soundOn ? on(sound) : off(sound)) << sound;
    EXPECT_TRUE(step.vibrateOn ? on(vibrate) : off(vibrate)) << vibrate;
    const Rgb soundCross = At(image, 139, 409), soundWave = At(image, 144, 409);
    const Rgb vibrateCross = At(image, 140, 529), vibrateWave = At(image, 111, 528);
    EXPECT_TRUE(step.soundOn ? ink(soundWave) : ink(soundCross) && panel(soundWave)) << soundCross << soundWave;
    EXPECT_TRUE(step.vibrateOn ? ink(vibrateWave) : ink(vibrateCross) && panel(vibrateWave)) << vibrateCross << vibrateWave;
  }
}

TEST_F(ScreenshotTest, AToast) {
  FinishStartUp();
  ToastHelper::ShowTempMessage("Opps! Don't have enough apples");
  Steps(36);  // at the top of its slide, fully shown
  auto image = Shot("toast");
  auto strip = At(image, 100, 553);  // the dark strip, above its text
  EXPECT_LT(strip.r, 70);
  EXPECT_LT(strip.g, 70);
  EXPECT_LT(strip.b, 90);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(ScreenshotTest, TheMainMenuWithTheGiftReadyThenCountingDown) {
  FinishStartUp();
  auto ready = Shot("main-menu");
  EXPECT_TRUE(Green(At(ready, 270, 650)));  // the play button
  EXPECT_TRUE(Green(At(ready, 340, 730)));  // the gift button, usable
  auto knife = At(ready, 268, 480);          // the equipped knife's blade
  EXPECT_GT(knife.r, 150);

  MainMenu::intance->OnGiftClick();
  Steps(150);  // the black screen has gone
  auto counting = Shot("gift-countdown");
  auto gift = At(counting, 340, 730);
  EXPECT_FALSE(Green(gift));  // not usable: greyed
  const auto label = MainMenu::intance->giftLable->Text();
  EXPECT_TRUE(label == "07:59:57" || label == "07:59:58" || label == "07:59:59") << label;
  // The countdown's pale yellow text, above the banner.
  int yellow = 0;
  for (int x = 275; x < 375; ++x) {
    auto c = At(counting, x, 787);
    yellow += c.r > 200 && c.g > 200 && c.b < 200;
  }
  EXPECT_GT(yellow, 10);
}

TEST_F(ScreenshotTest, TheKnifeShopOnBothPages) {
  FinishStartUp();
  auto& shop = *dynamic_cast<KnifeShopUI*>(Shell().ShowPopup(UiGameConstants::KnifeShopUI));
  Steps(40);
  auto normal = Shot("knife-shop-normal");
  auto cell = At(normal, 79, 578);  // the first normal cell: unlocked, light
  EXPECT_GT(cell.r, 170);
  EXPECT_GT(cell.b, 170);
  auto locked = At(normal, 181, 578);  // the second: locked, greyed
  EXPECT_LT(locked.r, cell.r);

  shop.OnClickPaginationButton(1).Forget();
  Steps(45);
  auto boss = Shot("knife-shop-boss");
  auto bossCell = At(boss, 79, 578);  // the first boss cell: dark red
  EXPECT_GT(bossCell.r, bossCell.b);
  EXPECT_LT(bossCell.g, 90);
}

TEST_F(ScreenshotTest, TheCurrencyShop) {
  FinishStartUp();
  Shell().ShowPopup(UiGameConstants::ShopUI);
  Steps(40);
  auto image = Shot("currency-shop");
  EXPECT_TRUE(Green(At(image, 390, 447)));  // the first row's price tag
  auto panel = At(image, 60, 600);           // the cream panel
  EXPECT_GT(panel.r, 200);
  EXPECT_GT(panel.g, 190);
  auto free = At(image, 400, 262);  // the free-diamonds button: purple
  EXPECT_GT(free.b, free.g + 40);
}

}  // namespace
}  // namespace game::testing
