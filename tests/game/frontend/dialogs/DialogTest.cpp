/*
 * Drives the dialog controller, its dialogs and the overlay on a headless engine, with templates
 * whose show and hide clips have known lengths. A test shows dialogs with one of the show options,
 * runs simulated time past a clip, then checks which dialog is current, how deep the stack is and
 * how often the controller reported opening and closing. Closing has two stages: the dialog stops
 * showing and leaves the stack at once, while its object may live on until the hiding clip ends.
 * Tests therefore hold a reference that turns false once the object is destroyed.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Render/Animator.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiImage.h"
#include "game/frontend/dialogs/DialogController.h"
#include "game/frontend/dialogs/DialogOverlay.h"
#include "game/frontend/dialogs/YesNoDialog.h"
#include "tests/game/GameFixture.h"
#include "tests/game/frontend/dialogs/DialogTemplates.h"

namespace game::testing {
namespace {

// The dialog kit on the headless driver: a controller with those templates
// and an overlay, built from data as a scene would build them.
class DialogTest : public InstalledGameTest {
 protected:
  // The base set-up comes first because building from templates needs the installed game. The
  // listeners are attached before any dialog is shown, so both counters start from zero and miss
  // nothing.
  void SetUp() override {
    InstalledGameTest::SetUp();
    controller_ = &BuildDialogController();
    auto& overlay = engine::Templates::Build(
        {{"name", "Overlay"}, {"components", {{{"type", "Canvas"}}, {{"type", "Image"}}, {{"type", "DialogOverlay"}}}}});
    overlay_ = overlay.GetComponent<DialogOverlay>();
    opened_ = controller_->onDialogsOpened.Subscribe([this] { ++dialogsOpened_; });
    closed_ = controller_->onDialogsClosed.Subscribe([this] { ++dialogsClosed_; });
    driver_->Step();
  }

  DialogController& Controller() { return *controller_; }
  // Null when no dialog is current.
  Dialog* Current() { return Controller().current.Get(); }
  // Shows the type's dialog and lets its show clip end.
  Dialog& ShowSettled(DialogType type, DialogShow option) {
    // Use this only where the option lets the dialog become current, since the result is
    // dereferenced. The wait of 0.25 + 0.1 = 0.35 s brings the animator back to "Idle", the one
    // state from which the templates allow "hide"; without it a later close would skip the hiding
    // clip.
    Controller().ShowDialog(type, option);
    EXPECT_NE(Current(), nullptr);
    driver_->RunFor(ShowSeconds + 0.1);
    EXPECT_TRUE(Current()->IsIdle());
    return *Current();
  }
  bool OverlayOn() { return overlay_->overlay->Enabled(); }

  DialogController* controller_ = nullptr;
  DialogOverlay* overlay_ = nullptr;
  int dialogsOpened_ = 0, dialogsClosed_ = 0;
  engine::Subscription opened_, closed_;
};

TEST_F(DialogTest, AStackedDialogHidesTheCurrentOneWhichComesBackWhenItCloses) {
  auto& settings = ShowSettled(DialogType::Settings, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
  EXPECT_EQ(settings.dialogType, DialogType::Settings);
  EXPECT_TRUE(settings.IsShowing());
  auto& pause = ShowSettled(DialogType::Pause, DialogShow::STACK);
  // STACK switches the earlier dialog's object off but keeps its entry, hence a stack size of 2.
  EXPECT_FALSE(settings.GetEntity().ActiveSelf());
  EXPECT_FALSE(settings.IsShowing());
  EXPECT_TRUE(Controller().IsDialogShowing(DialogType::Pause));
  EXPECT_EQ(Controller().StackSize(), 2u);

  // Taken while the dialog is alive, because the plain reference dangles once the hiding clip has
  // ended.
  auto pauseRef = engine::MakeRef(&pause);
  Controller().CloseCurrentDialog();
  // The dialog beneath returns in the same call, without waiting for the 0.5 s hiding clip of the
  // one above.
  EXPECT_TRUE(settings.GetEntity().ActiveSelf());
  EXPECT_TRUE(settings.IsShowing());
  EXPECT_EQ(Current(), &settings);
  EXPECT_EQ(Controller().StackSize(), 1u);
  // The closed report means that no dialog is left, not that one has closed, so it stays at 0
  // while Settings is on the stack.
  EXPECT_EQ(dialogsClosed_, 0);
  EXPECT_TRUE(OverlayOn());
  driver_->RunFor(HideSeconds + 0.1);
  EXPECT_FALSE(pauseRef);

  driver_->RunFor(ShowSeconds + 0.1);
  Controller().CloseDialog(DialogType::Pause);  // not the current one: nothing happens
  EXPECT_TRUE(Controller().IsDialogShowing());
  Controller().CloseDialog(DialogType::Settings);
  EXPECT_FALSE(Controller().IsDialogShowing());
  EXPECT_EQ(Controller().StackSize(), 0u);
  EXPECT_EQ(dialogsClosed_, 1);
  // The overlay goes off with the last close, while that dialog's hiding clip has yet to play.
  EXPECT_FALSE(OverlayOn());
}

// Three deep: each close brings back only the dialog just beneath, and the
// stack is empty, with its one closed report, only after the last.
TEST_F(DialogTest, ThreeStackedDialogsComeBackOneAtATimeAsEachTopOneCloses) {
  auto& settings = ShowSettled(DialogType::Settings, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
  auto& pause = ShowSettled(DialogType::Pause, DialogShow::STACK);
  ShowSettled(DialogType::Ok, DialogShow::STACK);
  EXPECT_EQ(Controller().StackSize(), 3u);
  EXPECT_FALSE(settings.GetEntity().ActiveSelf());
  EXPECT_FALSE(pause.GetEntity().ActiveSelf());

  Controller().CloseCurrentDialog();
  EXPECT_EQ(Current(), &pause);
  EXPECT_TRUE(pause.GetEntity().ActiveSelf());
  EXPECT_TRUE(pause.IsShowing());
  // Only the top entry is removed and only the next one is woken. The sizes run 3, 2, 1, 0, and
  // the closed report comes with the 0.
  EXPECT_FALSE(settings.GetEntity().ActiveSelf());
  EXPECT_EQ(Controller().StackSize(), 2u);
  EXPECT_EQ(dialogsClosed_, 0);
  EXPECT_TRUE(OverlayOn());

  driver_->RunFor(ShowSeconds + 0.1);
  Controller().CloseCurrentDialog();
  EXPECT_EQ(Current(), &settings);
  EXPECT_TRUE(settings.IsShowing());
  EXPECT_EQ(Controller().StackSize(), 1u);
  EXPECT_EQ(dialogsClosed_, 0);

  driver_->RunFor(ShowSeconds + 0.1);
  Controller().CloseCurrentDialog();
  EXPECT_FALSE(Controller().IsDialogShowing());
  EXPECT_EQ(Controller().StackSize(), 0u);
  EXPECT_EQ(dialogsClosed_, 1);
  EXPECT_FALSE(OverlayOn());
}

TEST_F(DialogTest, WhileAnotherIsCurrentTheDefaultShowDestroysTheNewCopy) {
  auto& settings = ShowSettled(DialogType::Settings, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
  // The overload without a show option: it refuses to show while another dialog is current, so
  // neither the stack nor the opened count changes.
  Controller().ShowDialog(static_cast<int>(DialogType::Pause));
  EXPECT_EQ(Current(), &settings);
  EXPECT_EQ(Controller().StackSize(), 1u);
  EXPECT_EQ(dialogsOpened_, 1);
  driver_->Step();
  // The search includes inactive objects, so a copy that was merely hidden would still be found
  // and fail the test.
  EXPECT_EQ(engine::World::Get().Find("PauseDialog", engine::FindMode::IncludeInactive), nullptr);
}

TEST_F(DialogTest, ReplacingClosesTheCurrentDialogAndShowsTheNewOne) {
  auto settings = engine::MakeRef(&ShowSettled(DialogType::Settings, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING));
  Controller().ShowDialog(DialogType::Pause, DialogShow::REPLACE_CURRENT);
  EXPECT_FALSE(settings->IsShowing());
  // The old dialog is still playing its hiding clip while the new one is already current.
  EXPECT_EQ(settings->anim->CurrentState(), "Hiding");
  EXPECT_TRUE(Controller().IsDialogShowing(DialogType::Pause));
  EXPECT_EQ(Controller().StackSize(), 1u);
  // Unlike stacking, replacing empties the stack for a moment (1, 0, 1), so one closed report and
  // a second opened report are sent.
  EXPECT_EQ(dialogsClosed_, 1);
  EXPECT_EQ(dialogsOpened_, 2);
  EXPECT_TRUE(OverlayOn());  // closed, then opened again
  driver_->RunFor(HideSeconds + 0.1);
  EXPECT_FALSE(settings);
  EXPECT_TRUE(Current()->IsShowing());
}

TEST_F(DialogTest, ClosingPlaysTheHidingClipForItsLengthInGameTime) {
  auto& dialog = ShowSettled(DialogType::Pause, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
  auto ref = engine::MakeRef(&dialog);
  int closed = 0, completed = 0;
  // This event comes as soon as Close is called; the one subscribed below waits until the hiding
  // clip is over.
  auto a = dialog.onDialogClosed.Subscribe([&](Dialog& d) {
    EXPECT_EQ(&d, &dialog);
    ++closed;
  });
  auto b = dialog.onDialogCompleteClosed.Subscribe([&] { ++completed; });
  dialog.Close();
  dialog.Close();  // no longer showing: nothing more
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(dialog.anim->CurrentState(), "Hiding");
  // With game time stopped, 1.0 s of running, twice the clip's length, must not end the clip.
  engine::Time::SetTimeScale(0.f);
  driver_->RunFor(1.0);
  EXPECT_TRUE(ref);
  engine::Time::SetTimeScale(1.f);
  // Only scaled time counts: 0.5 - 0.1 = 0.4 s is still short of the clip's end, and the further
  // 0.2 s makes 0.6 s, past it.
  driver_->RunFor(HideSeconds - 0.1);
  EXPECT_TRUE(ref);
  EXPECT_EQ(completed, 0);
  driver_->RunFor(0.2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(completed, 1);
}

// Without a hiding clip, or while the show clip still plays, a dialog closes at once.
TEST_F(DialogTest, ADialogThatCannotPlayItsHidingClipClosesAtOnce) {
  struct Case {
    DialogType type;
    double settle;  // seconds between showing and closing
  };
  // The Ok template names no hiding clip. Pause has one, but with no settling time its animator is
  // still in "Showing", which has no "hide" transition.
  const Case cases[] = {{DialogType::Ok, ShowSeconds + 0.1}, {DialogType::Pause, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Controller().ShowDialog(c.type, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    auto ref = engine::MakeRef(Current());
    driver_->RunFor(c.settle);
    int completed = 0;
    auto listener = ref->onDialogCompleteClosed.Subscribe([&] { ++completed; });
    Controller().CloseCurrentDialog();
    // Checked without running a frame: the object is gone by the time the close call returns.
    EXPECT_FALSE(ref);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Controller().IsDialogShowing());
  }
  EXPECT_EQ(dialogsClosed_, 2);
}

TEST_F(DialogTest, EscapeClosesADialogThatAllowsIt) {
  for (bool enableEscape : {true, false}) {
    SCOPED_TRACE(enableEscape);
    auto& dialog = ShowSettled(DialogType::Settings, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    dialog.enableEscape = enableEscape;
    driver_->PressBack();
    // One frame is much shorter than the 0.5 s hiding clip, so the closed dialog still exists and
    // can be read below.
    driver_->Step();
    EXPECT_EQ(dialog.IsShowing(), !enableEscape);
    EXPECT_EQ(Controller().IsDialogShowing(), !enableEscape);
    // A dialog that ignores the back key has to be closed by code, or it would stay current.
    if (!enableEscape) dialog.Close();
    driver_->RunFor(HideSeconds + 0.1);
  }
}

TEST_F(DialogTest, TheYesNoDialogShowsItsTextsAndEachButtonAnswersOnceThenCloses) {
  struct Case {
    const char* button;
    int yes, no;
  };
  for (const Case c : {Case{"Yes", 1, 0}, Case{"No", 0, 1}}) {
    SCOPED_TRACE(c.button);
    int yes = 0, no = 0;
    Controller().ShowYesNoDialog("Quit?", "Leave the game now?", [&] { ++yes; }, [&] { ++no; },
                                 DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
    // The texts and buttons belong to the derived type, and a null here means that another kind of
    // dialog, or none, was shown.
    auto* dialog = dynamic_cast<YesNoDialog*>(Current());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title->Text(), "Quit?");
    EXPECT_EQ(dialog->message->Text(), "Leave the game now?");
    driver_->RunFor(ShowSeconds + 0.1);
    // Corners 0 and 2 lie diagonally opposite, so their average is the button's centre. Tap takes
    // screen coordinates, hence the conversion from canvas space.
    auto corners = dialog->GetEntity().FindChild(c.button)->GetComponent<engine::RectTransform>()->WorldCorners();
    driver_->Tap(engine::CanvasSpaceToScreen((corners[0] + corners[2]) * 0.5f));
    driver_->Step(2);
    // Both counters are checked, so a button that also ran the other answer, or ran its own twice,
    // would fail.
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(no, c.no);
    EXPECT_FALSE(dialog->IsShowing());
    EXPECT_FALSE(Controller().IsDialogShowing());
    // Lets the first dialog disappear before the next pass shows its own.
    driver_->RunFor(HideSeconds + 0.1);
  }
}

// A dialog shown over another and the one beneath closing first: when the
// top one closes, the closed one must not come back.
TEST_F(DialogTest, ADialogClosedBeneathTheCurrentOneLeavesTheStack) {
  auto& settings = ShowSettled(DialogType::Settings, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
  ShowSettled(DialogType::Pause, DialogShow::OVER_CURRENT);
  // OVER_CURRENT leaves the dialog beneath showing, whereas STACK would have hidden it.
  EXPECT_TRUE(settings.IsShowing());
  settings.Close();
  EXPECT_TRUE(Controller().IsDialogShowing(DialogType::Pause));
  // The closed dialog is taken out from below the top: two entries become one and Pause stays
  // current.
  EXPECT_EQ(Controller().StackSize(), 1u);
  driver_->RunFor(HideSeconds + 0.1);
  Controller().CloseCurrentDialog();
  EXPECT_FALSE(Controller().IsDialogShowing());
  // One report for two closes, because the first left Pause on the stack.
  EXPECT_EQ(dialogsClosed_, 1);
  driver_->RunFor(HideSeconds + 0.1);
}

TEST_F(DialogTest, ATypeWithoutATemplateShowsNothingAndSaysSo) {
  // Three ways to have no template: an empty slot, a type past the end of the controller's list,
  // and a negative index.
  for (int type : {static_cast<int>(DialogType::QuitGame), static_cast<int>(DialogType::RateGame), -1}) {
    Controller().ShowDialog(type);
    EXPECT_FALSE(Controller().IsDialogShowing()) << type;
  }
  // One error for each of the three requests, and none of them counts as an opening.
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), 3u);
  EXPECT_EQ(dialogsOpened_, 0);
}

TEST_F(DialogTest, TheOverlayFollowsTheDialogsAndGoesOffAfterASceneLoad) {
  EXPECT_TRUE(overlay_->overlay);
  // Keeps the overlay alive through the scene load, so that it can still be asked for its state
  // afterwards.
  engine::World::Get().DontDestroyOnLoad(overlay_->GetEntity());
  engine::SceneManager::Register("DialogTestScene", [] {});
  ShowSettled(DialogType::Settings, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
  EXPECT_TRUE(OverlayOn());
  Controller().CloseCurrentDialog();
  EXPECT_FALSE(OverlayOn());
  // Settings is still playing its hiding clip here, but it is no longer current, so this option
  // does not refuse Pause.
  ShowSettled(DialogType::Pause, DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
  EXPECT_TRUE(OverlayOn());
  // Pause is still open at this point and nobody closes it, so the scene load itself must lead to
  // the overlay going off.
  engine::SceneManager::LoadSceneNow("DialogTestScene");
  EXPECT_FALSE(OverlayOn());
}

}  // namespace
}  // namespace game::testing
