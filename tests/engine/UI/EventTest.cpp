/*
 * Sends taps and pointer moves through the input layer and checks which widget answers. Buttons
 * record their names in a shared list when clicked, so a test can compare the exact clicks and
 * their order. A tap takes two frames, press and then release, which is why tests step once to
 * look at the pressed state and again to see the click.
 */
#include <gtest/gtest.h>

#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/UiImage.h"
#include "tests/engine/UI/UiFixture.h"

namespace engine::testing {
namespace {

class EventTest : public UiTest {
 protected:
  // A 200 x 100 button centred on a screen point's canvas position.
  Button& MakeButton(const std::string& name, Entity& parent, Vec2 offset = {}) {
    auto& rect = Centered(name, parent, {200, 100}, offset);
    rect.GetEntity().AddComponent<UiImage>();
    auto& button = rect.GetEntity().AddComponent<Button>();
    // The name is captured by value, as the listener runs long after this call has returned. This
    // listener is added first, before any that a test adds.
    button.AddClickListener([this, name] { clicks.push_back(name); });
    return button;
  }

  // Screen (540, 960) is the canvas centre.
  static constexpr Vec2 Centre{540, 960};
  std::vector<std::string> clicks;
};

TEST_F(EventTest, ATapOverAButtonClicksItAndCountsAsOverTheUi) {
  auto& canvas = MakeCanvas();
  MakeButton("Play", canvas.GetEntity());
  bool overDuringUpdate = false;
  driver_->Tap(Centre);
  driver_->Step();
  // Read after the frame with the press and before the one with the release, while the pointer is
  // still down on the button.
  overDuringUpdate = UI::IsPointerOverUI();
  EXPECT_TRUE(overDuringUpdate);
  EXPECT_TRUE(clicks.empty()) << "a click waits for the release";
  driver_->Step();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

TEST_F(EventTest, ATapBesideTheUiReachesNoWidgetAndIsNotOverTheUi) {
  auto& canvas = MakeCanvas();
  MakeButton("Play", canvas.GetEntity());
  // The button reaches 100 to each side of the centre, so 150 lies 50 outside it.
  driver_->Tap({Centre.x + 150, Centre.y});
  driver_->Step();
  EXPECT_FALSE(UI::IsPointerOverUI());
  driver_->Step();
  EXPECT_TRUE(clicks.empty());
}

TEST_F(EventTest, ReleasingAwayFromThePressedButtonDoesNotClick) {
  auto& canvas = MakeCanvas();
  auto& button = MakeButton("Play", canvas.GetEntity());
  auto* image = button.GetEntity().GetComponent<UiImage>();
  Input::PointerDown(Centre);
  driver_->Step();
  EXPECT_TRUE(button.IsPressed());
  EXPECT_EQ(image->Tint(), button.PressedColor());
  // Sliding off while still held must already drop the pressed state and its tint, before the
  // release arrives.
  Input::PointerMove({Centre.x + 300, Centre.y});
  driver_->Step();
  EXPECT_FALSE(button.IsPressed());
  EXPECT_EQ(image->Tint(), button.NormalColor());
  Input::PointerUp({Centre.x + 300, Centre.y});
  driver_->Step();
  EXPECT_TRUE(clicks.empty());
}

TEST_F(EventTest, ANonInteractableButtonShowsItAndIgnoresTaps) {
  auto& canvas = MakeCanvas();
  auto& button = MakeButton("Play", canvas.GetEntity());
  button.SetInteractable(false);
  driver_->Tap(Centre);
  driver_->Step(2);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(button.GetEntity().GetComponent<UiImage>()->Tint(), button.DisabledColor());
  // Made interactable while held: the press began disabled, so still no click.
  Input::PointerDown(Centre);
  driver_->Step();
  button.SetInteractable(true);
  Input::PointerUp(Centre);
  driver_->Step();
  EXPECT_TRUE(clicks.empty());
  // A full tap that begins while the button is enabled does click, so the missed one above left no
  // blocked state behind.
  driver_->Tap(Centre);
  driver_->Step(2);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventTest, CanvasGroupStateReachesEveryDescendant) {
  struct Case {
    const char* what;
    bool interactable;
    bool blocksRaycasts;
    bool clickBelow;  // the tap went through to the button underneath
    bool clickAbove;
    bool overUi;
  };
  // The popup covers the lower button. A group that is not interactable still absorbs the tap, so
  // neither button clicks. One that does not block lets it through to the lower button, which is
  // why the pointer still counts as over the UI there.
  const Case cases[] = {
      {"open", true, true, false, true, true},
      {"not interactable: taps stop there unanswered", false, true, false, false, true},
      {"not blocking: taps pass through", true, false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    auto& canvas = MakeCanvas();
    MakeButton("Below", canvas.GetEntity());
    auto& popup = Element("Popup", canvas.GetEntity(), {0, 0}, {1, 1}, {});
    auto& group = popup.GetEntity().AddComponent<CanvasGroup>();
    group.SetInteractable(c.interactable);
    group.SetBlocksRaycasts(c.blocksRaycasts);
    // The group's button sits two levels down, to show that the state is inherited.
    auto& panel = Centered("Panel", popup.GetEntity(), {600, 600});
    MakeButton("Above", panel.GetEntity());
    driver_->Tap(Centre);
    driver_->Step();
    EXPECT_EQ(UI::IsPointerOverUI(), c.overUi);
    driver_->Step();
    std::vector<std::string> expected;
    if (c.clickBelow) expected.push_back("Below");
    if (c.clickAbove) expected.push_back("Above");
    EXPECT_EQ(clicks, expected);
    // Each case builds a new canvas at the same place, so the old one has to go first; its buttons
    // would otherwise compete for the next tap.
    World::Get().Destroy(canvas.GetEntity());
    driver_->Step();
  }
}

TEST_F(EventTest, NestedGroupAlphasMultiply) {
  auto& canvas = MakeCanvas();
  auto& outer = Element("Outer", canvas.GetEntity(), {0, 0}, {1, 1}, {});
  outer.GetEntity().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  auto& inner = Centered("Inner", outer.GetEntity(), {100, 100});
  inner.GetEntity().AddComponent<CanvasGroup>().SetAlpha(0.4f);
  auto& leaf = Centered("Leaf", inner.GetEntity(), {10, 10});
  // The leaf has no group of its own and takes the product of those above it, 0.5 * 0.4 = 0.2. The
  // outer entity's own group counts for itself.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf.GetEntity()), 0.2f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(outer.GetEntity()), 0.5f);
}

TEST_F(EventTest, AFullScreenBlockerTakesEveryTapEvenWhenInvisible) {
  auto& canvas = MakeCanvas();
  MakeButton("Play", canvas.GetEntity());
  auto& blocker = Element("Blocker", canvas.GetEntity(), {0, 0}, {1, 1}, {});
  blocker.GetEntity().AddComponent<UiImage>().SetColor(Color::Clear());
  // The centre has a button underneath; the other two points lie near opposite corners and show
  // that the blocker spans the whole screen.
  for (Vec2 at : {Centre, Vec2{5, 5}, Vec2{1075, 1915}}) {
    driver_->Tap(at);
    driver_->Step();
    EXPECT_TRUE(UI::IsPointerOverUI());
    driver_->Step();
  }
  EXPECT_TRUE(clicks.empty());
  // With the blocker inactive the same tap reaches the button, so it was the blocker that had held
  // it back.
  blocker.GetEntity().SetActive(false);
  driver_->Tap(Centre);
  driver_->Step(2);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventTest, TheTopmostCanvasAndTheLastSiblingTakeTheTap) {
  auto& low = MakeCanvas("Low", 5);
  auto& high = MakeCanvas("High", 10);
  MakeButton("OnHigh", high.GetEntity());
  MakeButton("OnLow", low.GetEntity());  // made later, but under a higher sorting order
  driver_->Tap(Centre);
  driver_->Step(2);
  EXPECT_EQ(clicks, (std::vector<std::string>{"OnHigh"}));

  clicks.clear();
  // Drops this canvas from 10 to 0, below the other's 5. Its button is still under the tap but now
  // behind, and sibling order decides among the three on the lower canvas.
  high.SetSortingOrder(0);
  auto& first = MakeButton("First", low.GetEntity());
  MakeButton("Second", low.GetEntity());
  first.GetEntity().SetAsLastSibling();
  driver_->Tap(Centre);
  driver_->Step(2);
  EXPECT_EQ(clicks, (std::vector<std::string>{"First"}));
}

TEST_F(EventTest, ACanvasWithoutAnEnabledRaycasterIgnoresTaps) {
  auto& canvas = MakeCanvas();
  MakeButton("Play", canvas.GetEntity());
  // Only the raycaster is switched off. The button stays active and enabled, so the missing click
  // comes from the canvas no longer being hit-tested.
  canvas.GetEntity().GetComponent<CanvasRaycaster>()->SetEnabled(false);
  driver_->Tap(Centre);
  driver_->Step();
  EXPECT_FALSE(UI::IsPointerOverUI());
  driver_->Step();
  EXPECT_TRUE(clicks.empty());
}

TEST_F(EventTest, AButtonDestroyedByItsOwnClickIsSafe) {
  auto& canvas = MakeCanvas();
  auto& button = MakeButton("Close", canvas.GetEntity());
  // Runs after the listener that records the name, in the same click, and destroys the button
  // while its click is still being handled. The third step below runs a full frame after that, and
  // the raycast then has to find nothing.
  button.AddClickListener([&button] { World::Get().Destroy(button.GetEntity()); });
  driver_->Tap(Centre);
  driver_->Step(3);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(UI::RaycastAt(Centre), nullptr);
}

}  // namespace
}  // namespace engine::testing
