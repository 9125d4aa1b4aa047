// The SDK's idle offer as the started game holds it back: the real ad
// adapter counts its idle frames while the game's own screens come and go.
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/dialogs/DialogController.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "tests/game/frontend/dialogs/DialogTemplates.h"
#include "tests/game/support/FrontendFixture.h"

namespace game::testing {
namespace {

using Zorbel::SDK::Ads::GoogleAdsMob::ZorbelAdModAd;

class IdleOfferHoldTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    if (HasFatalFailure()) return;
    // Long enough that the offer's own popup never opens here.
    LogIn({{"adMob", {{"rewardedInterstitialWaiting", 60}, {"rewardedInterstitialCountdown", 5}}}});
    adapter_ = ZorbelAdModAd::Instance();
    ASSERT_NE(adapter_, nullptr);
    // The scripted ads stand in front of the adapter in the façade, so its Init is ours to call.
    adapter_->Init();
    ASSERT_TRUE(adapter_->isInit);
    ASSERT_TRUE(driver_->RunUntil([]() -> bool { return ZorbelAdModAd::IsInstall; }, 5.0));
  }

  // Idle seconds the offer counted in one second of frames from a fresh start; 0 while held.
  float CountedInASecond() {
    adapter_->currentRemainingIdleTimeUnitlAdOpen = adapter_->maxIdleTime;
    driver_->RunFor(1.0);
    return adapter_->maxIdleTime - adapter_->currentRemainingIdleTimeUnitlAdOpen;
  }

  ZorbelAdModAd* adapter_ = nullptr;
};

TEST_F(IdleOfferHoldTest, EachOfTheGamesPopupsHoldsTheOfferWhileItIsUp) {
  ASSERT_GT(CountedInASecond(), 0.5f);  // nothing up: it counts
  for (const char* id : {UiGameConstants::SettingUI, UiGameConstants::LostConnectionUI, UiGameConstants::WaitingUI,
                         UiGameConstants::KnifeShopUI, UiGameConstants::ShopUI, UiGameConstants::LoadingUI}) {
    SCOPED_TRACE(id);
    GeneralFunction::intance->ShowPopup(id);
    EXPECT_EQ(CountedInASecond(), 0.f);
    GeneralFunction::intance->HidePopup(id);
    driver_->RunFor(0.6);
    EXPECT_GT(CountedInASecond(), 0.5f);
  }
}

// Three template dialogs stacked: closing the top one leaves the others up, still holding it.
TEST_F(IdleOfferHoldTest, StackedDialogsHoldTheOfferUntilTheLastOneCloses) {
  auto& dialogs = BuildDialogController();
  dialogs.ShowDialog(DialogType::Settings, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
  driver_->RunFor(ShowSeconds + 0.1);
  dialogs.ShowDialog(DialogType::Pause, DialogShow::STACK);
  driver_->RunFor(ShowSeconds + 0.1);
  dialogs.ShowDialog(DialogType::Ok, DialogShow::STACK);
  EXPECT_EQ(CountedInASecond(), 0.f);
  for (int left = 2; left >= 0; --left) {
    SCOPED_TRACE(left);
    dialogs.CloseCurrentDialog();
    ASSERT_EQ(dialogs.StackSize(), static_cast<std::size_t>(left));
    if (left > 0) {
      EXPECT_EQ(CountedInASecond(), 0.f);
    } else {
      EXPECT_GT(CountedInASecond(), 0.5f);
    }
  }
}

}  // namespace
}  // namespace game::testing
