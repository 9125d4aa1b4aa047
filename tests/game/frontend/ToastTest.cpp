#include "engine/UI/Label.h"
#include "game/frontend/toasts/Timer.h"
#include "game/frontend/toasts/Toast.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "game/frontend/toasts/ToastMessage.h"
#include "tests/game/frontend/ShellFixture.h"

namespace game::testing {
namespace {

class ToastTest : public StartedShellTest {
 protected:
  ToastMessage& Strip() { return *Shell().toastMessage; }
  float StripY() { return Strip().rectTransform->AnchoredPosition().y; }
};

TEST_F(ToastTest, ATemporaryToastSlidesUpFadesAndRestsAgainWithoutTakingInput) {
  ToastHelper::ShowTempMessage("Hello");
  EXPECT_EQ(ToastHelper::CurrentToast(), "Hello");
  EXPECT_FALSE(Strip().canvasGroup->BlocksRaycasts());
  RunFor(0.3);
  EXPECT_GT(StripY(), Strip().bottomPositionY);
  EXPECT_GT(Strip().canvasGroup->Alpha(), 0.9f);
  RunFor(0.6);
  EXPECT_FALSE(Strip().isShowing());
  EXPECT_EQ(StripY(), Strip().bottomPositionY);
  EXPECT_EQ(Strip().canvasGroup->Alpha(), 0.f);
  EXPECT_EQ(Strip().information->Text(), "");
}

TEST_F(ToastTest, AToastDuringAToastIsDroppedAndPleaseWaitDuringASlideIsNotShown) {
  ToastHelper::ShowTempMessage("first");
  RunFor(0.1);
  ToastHelper::ShowTempMessage("second");
  ToastHelper::ShowMessageStoppingGame("Please Wait!");
  EXPECT_EQ(ToastHelper::CurrentToast(), "first");
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
  RunFor(1.0);
  EXPECT_FALSE(Strip().isShowing());
}

TEST_F(ToastTest, PleaseWaitSwallowsEveryTapUntilItIsHiddenAndKeepsItsFirstText) {
  ToastHelper::ShowMessageStoppingGame("Please Wait!");
  ToastHelper::ShowMessageStoppingGame("Other");
  EXPECT_EQ(Strip().information->Text(), "Please Wait!");
  EXPECT_EQ(StripY(), Strip().topPositionY);
  RunFor(5.0);  // no time-out
  TapElement("PlayButton");
  RunFor(0.5);
  EXPECT_EQ(engine::SceneManager::ActiveScene(), SceneNames::HomeScene);
  ToastHelper::HideMessageStoppingGame();
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
  EXPECT_EQ(Strip().canvasGroup->Alpha(), 0.f);
  TapElement("PlayButton");
  ASSERT_TRUE(RunUntil([] { return engine::SceneManager::ActiveScene() == SceneNames::GameScene; }, 1.0));
}

// A toast hidden early must not take down the message shown after it.
TEST_F(ToastTest, AToastHiddenEarlyLeavesTheNextMessageAlone) {
  ToastHelper::ShowTempMessage("sliding");
  RunFor(0.2);
  ToastHelper::HideMessageStoppingGame();
  ToastHelper::ShowMessageStoppingGame("Please Wait!");
  RunFor(1.0);  // the first toast's tweens have ended by now
  EXPECT_TRUE(ToastHelper::IsMessageStoppingGameShown());
  EXPECT_EQ(Strip().information->Text(), "Please Wait!");
  EXPECT_EQ(StripY(), Strip().topPositionY);
  EXPECT_TRUE(Strip().canvasGroup->BlocksRaycasts());
}

TEST_F(ToastTest, TemplateToastsQueueEachForItsTimeAndTheOneSecondHide) {
  auto& toast = *Toast::instance;
  auto text = [&toast] { return toast.messageTransform->GetEntity().GetComponent<engine::Label>()->Text(); };
  toast.ShowMessage("one", 1.f);
  toast.ShowMessage("two", 0.5f);
  toast.ShowMessage("three", 0.5f);
  EXPECT_EQ(text(), "one");
  EXPECT_EQ(toast.Queued(), 2u);
  // 1.0 s on screen and 1.0 s hiding, then the next.
  RunFor(1.95);
  EXPECT_EQ(text(), "one");
  RunFor(0.1);
  EXPECT_EQ(text(), "two");
  RunFor(1.5);
  EXPECT_EQ(text(), "three");
  RunFor(1.5);
  EXPECT_FALSE(toast.isShowing());
  EXPECT_FALSE(toast.backgroundTransform->GetEntity().ActiveSelf());
}

TEST_F(ToastTest, TheToastBackgroundTakesTheTextWidthPlusThirtyFromTheNextFrame) {
  auto& toast = *Toast::instance;
  toast.ShowMessage("A rather long message", 2.f);
  auto* label = toast.messageTransform->GetEntity().GetComponent<engine::Label>();
  const float before = toast.backgroundTransform->Size().x;
  Step();
  EXPECT_NEAR(toast.backgroundTransform->Size().x, label->PreferredWidth() + 30.f, 0.5f);
  EXPECT_NE(toast.backgroundTransform->Size().x, before);
}

TEST_F(ToastTest, ATimerWithNoDelayRunsOnALaterFrameAndNotForAGoneComponent) {
  int runs = 0;
  auto& holder = engine::World::Get().CreateEntity("TimerHolder");
  auto& owner = holder.AddComponent<engine::RectTransform>();
  Timer::Schedule(owner, 0.f, [&runs] { ++runs; });
  EXPECT_EQ(runs, 0);
  Step();
  EXPECT_EQ(runs, 1);
  Timer::Schedule(owner, 0.5f, [&runs] { ++runs; });
  holder.SetActive(false);
  RunFor(1.0);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace game::testing
