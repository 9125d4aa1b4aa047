// The crowded screens as laid out on the reference screen, with every watch
// button's cooldown running: no control covers another, the countdown hides
// what it is drawn over, and its text fits its badge. A wide window shows the
// same reference frame letterboxed, so the same rectangles hold there.
#include <string>
#include <vector>

#include "engine/Render/Sprite.h"
#include "engine/Scene/World.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiImage.h"
#include "engine/UI/UiTree.h"
#include "game/frontend/AdCountDown.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "game/frontend/shops/KnifeShopUI.h"
#include "game/frontend/shops/ShopItem.h"
#include "game/frontend/shops/ShopUI.h"
#include "game/gameplay/GameEndPanel.h"
#include "tests/game/support/FrontendFixture.h"

namespace game::testing {
namespace {

// The widest countdown of a cooldown under an hour.
constexpr int LongestCooldown = 59 * 60 + 59;

class ScreenLayoutTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    const std::string app = std::string("_") + ApplicationId;
    LogIn({{"adsCountdown",
            {{"shopCoinRewardCD" + app, LongestCooldown},
             {"shopGemRewardCD" + app, LongestCooldown},
             {"gameplayCD" + app, LongestCooldown}}},
           {"tapJoy", {{"key", "t"}}},
           {"fyber", {{"appId", "f"}}}});
  }
  static engine::RectTransform& Part(engine::Entity& root, const std::string& path) {
    auto* entity = path.empty() ? &root : engine::detail::FindByPath(root, path);
    EXPECT_NE(entity, nullptr) << path;
    return *entity->GetComponent<engine::RectTransform>();
  }
  static engine::UiRect Bounds(engine::Entity& root, const std::string& path) { return Part(root, path).CanvasBounds(); }
  // Pairs among `paths` (under `root`) whose rectangles share an area.
  static std::vector<std::string> Overlapping(engine::Entity& root, const std::vector<std::string>& paths) {
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      for (std::size_t j = i + 1; j < paths.size(); ++j) {
        if (Bounds(root, paths[i]).Overlaps(Bounds(root, paths[j]))) pairs.push_back(paths[i] + " / " + paths[j]);
      }
    }
    return pairs;
  }
  // A countdown drawn over its button: the hub hides every other part of the
  // button (an opaque face as large as the button) and the time fits inside it.
  static void ExpectCountdownCoversItsButton(engine::Entity& button, engine::Entity& hub, engine::Label& text) {
    SCOPED_TRACE(button.Name());
    ASSERT_TRUE(hub.ActiveInHierarchy());
    auto* image = hub.GetComponent<engine::UiImage>();
    ASSERT_NE(image, nullptr);
    const auto& sprite = engine::Sprites::Get(image->SpriteName());
    ASSERT_FALSE(sprite.placeholder) << image->SpriteName();
    const auto centre = sprite.image->At(sprite.image->Width() / 2, sprite.image->Height() / 2);
    EXPECT_EQ(centre.a, 255) << "the hub's face lets the button's label show through";
    EXPECT_GE(image->GetColor().a, 1.f);
    const auto face = hub.GetComponent<engine::RectTransform>()->CanvasBounds();
    for (auto* child : button.Children()) {
      if (child == &hub || !child->ActiveSelf()) continue;
      EXPECT_TRUE(face.Encloses(child->GetComponent<engine::RectTransform>()->CanvasBounds())) << child->Name();
    }
    EXPECT_EQ(text.Text(), AdCountDown::FormatTime(LongestCooldown));
    EXPECT_LE(text.PreferredWidth(), text.Rect()->Size().x);
  }
};

TEST_F(ScreenLayoutTest, TheKnifeShopsButtonsLeaveTheKnifePagesClear) {
  auto& shop = OpenPopup<KnifeShopUI>(UiGameConstants::KnifeShopUI);
  auto& root = shop.GetEntity();
  // The unlock-now button shows only for a locked knife; its place counts all the same.
  shop.UnlockNowButton()->GetEntity().SetActive(true);
  driver_->Step(2);
  const std::vector<std::string> parts = {"Pages", "UnlockNowButton", "UnlockRandomButton", "KnifeShopWatchAdButton",
                                          "Headers", "TabNormal", "TabBoss"};
  EXPECT_EQ(Overlapping(root, parts), std::vector<std::string>{});
  for (const auto& part : parts) EXPECT_TRUE(Bounds(root, "").Encloses(Bounds(root, part))) << part;
  // Two whole rows of knives show above the buttons before the page scrolls.
  const auto pages = Bounds(root, "Pages");
  int whole = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    whole += pages.Encloses(shop.shopItems[i]->GetEntity().GetComponent<engine::RectTransform>()->CanvasBounds());
  }
  EXPECT_EQ(whole, 8);

  auto& button = *engine::detail::FindByPath(root, "KnifeShopWatchAdButton");
  auto& hub = *engine::detail::FindByPath(button, "KnifeShopCountDownHub");
  ExpectCountdownCoversItsButton(button, hub, *engine::detail::FindByPath(hub, "KnifeShopCountDownText")->GetComponent<engine::Label>());
}

TEST_F(ScreenLayoutTest, TheCurrencyShopsCountdownHidesTheFreeButtonsLabel) {
  auto& shop = OpenPopup<ShopUI>(UiGameConstants::ShopUI);
  driver_->Step(2);
  ExpectCountdownCoversItsButton(shop.freeDiamondRewardButton->GetEntity(), *shop.countDownHub, *shop.countDownText.Get());
  auto& root = shop.GetEntity();
  EXPECT_EQ(Overlapping(root, {"FreeDiamondButton", "TapjoyOffer", "FyberOffer", "ShopRows", "ShopTitle"}),
            std::vector<std::string>{});
}

// The game-over badge sits on the watch button's corner: the button's own
// parts stay in view, and the time fits inside the badge's round face.
TEST_F(ScreenLayoutTest, TheGameOverCountdownFitsItsBadge) {
  StartPlay();
  Manager().GameOver();
  driver_->Step(3);
  auto* panelEntity = engine::World::Get().FindObjectOfType<GameEndPanel>();
  ASSERT_NE(panelEntity, nullptr);
  auto& panel = *engine::detail::FindByPath(panelEntity->GetEntity(), "Panel");
  auto& hub = *panelEntity->countDownHub;
  auto& text = *panelEntity->countDownText.Get();
  ASSERT_TRUE(hub.ActiveInHierarchy());
  EXPECT_EQ(text.Text(), AdCountDown::FormatTime(LongestCooldown));
  const auto badge = hub.GetComponent<engine::RectTransform>()->CanvasBounds();
  // The badge's points and ring leave about four fifths of its width for text.
  EXPECT_LE(text.PreferredWidth(), hub.GetComponent<engine::RectTransform>()->Size().x * 0.8f);
  EXPECT_LE(text.PreferredWidth(), text.Rect()->Size().x);
  EXPECT_TRUE(badge.Encloses(text.Rect()->CanvasBounds()));
  EXPECT_TRUE(Bounds(panel, "").Encloses(badge));
  for (const char* part : {"WatchAdButton/WatchAdIcon", "WatchAdButton/WatchAdText", "WatchAdButton/WatchAdApple",
                           "gameOverStageLbl", "gameOverBestLbl", "NewBestScore", "RestartButton", "ShopButton",
                           "BackToHomeButton"}) {
    EXPECT_FALSE(badge.Overlaps(Bounds(panel, part))) << part;
  }
}

}  // namespace
}  // namespace game::testing
