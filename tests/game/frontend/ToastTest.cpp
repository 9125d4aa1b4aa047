#include <stdexcept>

#include "engine/Tasks/Scheduler.h"
#include "engine/UI/Label.h"
#include "game/frontend/toasts/Timer.h"
#include "game/frontend/toasts/Toast.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "game/frontend/toasts/ToastMessage.h"
#include "tests/game/GameFixture.h"
#include "tests/game/frontend/ShellFixture.h"

namespace game::testing {
namespace {

// The start-up object's toast strip, over either fixture.
template <class Base>
class ToastFixture : public Base {
 protected:
  ToastMessage& Strip() { return *GeneralFunction::intance->toastMessage; }
  float StripY() { return Strip().rectTransform->AnchoredPosition().y; }
};

// The toast strip and the template toast on their own.
class ToastTest : public ToastFixture<ComponentTest> {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    BuildScene({"Toast"});
  }
};

// The strip over the started home scene, whose play button it may block.
class ToastInShellTest : public ToastFixture<StartedShellTest> {};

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

TEST_F(ToastInShellTest, PleaseWaitSwallowsEveryTapUntilItIsHiddenAndKeepsItsFirstText) {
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

// A toast hidden early must not go on moving or fading the strip: not the
// blocking message shown after it, nor the empty strip left at rest.
TEST_F(ToastTest, AToastHiddenEarlyLeavesTheStripToWhatComesNext) {
  struct Case {
    const char* name;
    double hideAfter;  // seconds into the toast: in its fade-in, or in its slide
    bool pleaseWait;   // the blocking message follows at once
  };
  const Case cases[] = {{"hidden in the fade-in, then Please Wait", 0.05, true},
                        {"hidden in the slide, then Please Wait", 0.3, true},
                        {"hidden in the fade-in, nothing after", 0.05, false},
                        {"hidden in the slide, nothing after", 0.3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToastHelper::ShowTempMessage("sliding");
    RunFor(c.hideAfter);
    ToastHelper::HideMessageStoppingGame();
    if (c.pleaseWait) ToastHelper::ShowMessageStoppingGame("Please Wait!");
    // Every frame until the first toast's tweens would have ended, and after.
    for (int frame = 0; frame < 60; ++frame) {
      Step();
      ASSERT_EQ(Strip().canvasGroup->Alpha(), c.pleaseWait ? 1.f : 0.f) << "frame " << frame;
      ASSERT_EQ(StripY(), c.pleaseWait ? Strip().topPositionY : Strip().bottomPositionY) << "frame " << frame;
    }
    EXPECT_EQ(ToastHelper::IsMessageStoppingGameShown(), c.pleaseWait);
    EXPECT_EQ(Strip().canvasGroup->BlocksRaycasts(), c.pleaseWait);
    EXPECT_EQ(Strip().information->Text(), c.pleaseWait ? "Please Wait!" : "");
    ToastHelper::HideMessageStoppingGame();
    // The strip is free again for the next toast.
    ToastHelper::ShowTempMessage("next");
    EXPECT_EQ(ToastHelper::CurrentToast(), "next");
    RunFor(1.0);
    EXPECT_FALSE(Strip().isShowing());
  }
}

// The guard puts "Please Wait!" up and takes down only what it put up.
TEST_F(ToastTest, AWaitMessageGuardHidesItsOwnMessageOnEveryWayOut) {
  {
    WaitMessageGuard outer;
    EXPECT_TRUE(ToastHelper::IsMessageStoppingGameShown());
    EXPECT_EQ(Strip().information->Text(), "Please Wait!");
    {
      WaitMessageGuard inner;  // refused: the outer message shows
    }
    EXPECT_TRUE(ToastHelper::IsMessageStoppingGameShown());
  }
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());
  EXPECT_EQ(Strip().canvasGroup->Alpha(), 0.f);

  try {
    WaitMessageGuard wait;
    throw std::runtime_error("the call failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());

  // A task torn down while it waits behind the message takes it down too.
  auto& holder = engine::World::Get().CreateEntity("Waiting");
  holder.AddComponent<engine::RectTransform>().StartRoutine([]() -> engine::Task<> {
    WaitMessageGuard wait;
    co_await engine::Delay(60.0);
  });
  Step();
  EXPECT_TRUE(ToastHelper::IsMessageStoppingGameShown());
  holder.SetActive(false);
  Step();
  EXPECT_FALSE(ToastHelper::IsMessageStoppingGameShown());

  // Refused while a toast slides, it leaves the toast to run its course.
  ToastHelper::ShowTempMessage("sliding");
  RunFor(0.3);
  {
    WaitMessageGuard refused;
  }
  EXPECT_EQ(ToastHelper::CurrentToast(), "sliding");
  EXPECT_GT(StripY(), Strip().bottomPositionY);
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
