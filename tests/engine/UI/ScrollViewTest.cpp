/*
 * Drives ScrollView with simulated pointer input and checks where its content ends up. PagedView
 * supplies a horizontal view of three snapping pages and records page changes in a shared list;
 * the vertical tests build their own lists. Input is fed in small moves with driver steps between
 * them, because release speed as well as distance decides the outcome. Positions are normalized
 * over the scrollable range, which is the content's size less the viewport's; vertically, 1 is the
 * top and 0 the bottom.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/GridLayout.h"
#include "engine/UI/HorizontalLayout.h"
#include "engine/UI/ScrollView.h"
#include "engine/UI/UiImage.h"
#include "tests/engine/UI/UiFixture.h"

namespace engine::testing {
namespace {

// The screen is at the reference size, so screen pixels are reference units.
class ScrollViewTest : public UiTest {
 protected:
  static constexpr Vec2 Centre{540, 960};

  // A 600 x 400 paged view over three pages laid side by side.
  ScrollView& PagedView() {
    // The content is pinned to the view's left edge and starts with no width; the row layout grows
    // it to 3 * 600 = 1800, leaving a range of 1200. That puts the pages at 0, 0.5 and 1. The
    // closing step lets the layout run before a test reads positions.
    auto& canvas = MakeCanvas();
    auto& view = Centered("Shop", canvas.GetEntity(), {600, 400});
    view.GetEntity().AddComponent<UiImage>();
    view.GetEntity().AddComponent<RectMask>();
    auto& scroll = view.GetEntity().AddComponent<ScrollView>();
    scroll.SetPaged(true);
    auto& content = Element("Content", view.GetEntity(), {0, 0}, {0, 1}, {0, 0}, {}, {0, 0.5f});
    auto& row = content.GetEntity().AddComponent<HorizontalLayout>();
    row.SetFitContent(true);
    for (int i = 0; i < 3; ++i) Element("Page" + std::to_string(i), content.GetEntity(), {0, 0}, {0, 1}, {600, 0});
    scroll.SetContent(&content);
    scroll.OnPageChanged().Add([this](int page) { pages.push_back(page); });
    driver_->Step();
    return scroll;
  }

  // Gives a released or animated scroll 30 frames to come to rest; asserting sooner could catch it
  // in motion.
  void Settle() { driver_->Step(30); }
  std::vector<int> pages;
};

TEST_F(ScrollViewTest, SlowDragsSnapToTheNearestPage) {
  struct Case {
    const char* what;
    float dragX;
    int expectedPage;
  };
  const Case cases[] = {
      {"a third of a page springs back", -200, 0},
      {"two thirds of a page turn it", -400, 1},
      {"past the start stays at the first page", 300, 0},
      {"past the end stops at the last page", -1500, 2},
  };
  // Half a page is 300 units, so a drag of 200 falls back and one of 400 turns the page. Dragging
  // 1500 goes beyond the whole range of 1200 and must still end on page 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& scroll = PagedView();
    // About 300 units a second: too slow to count as a flick.
    Swipe(Centre, {Centre.x + c.dragX, Centre.y}, static_cast<int>(std::abs(c.dragX) / 5.f));
    Settle();
    EXPECT_EQ(scroll.CurrentPage(), c.expectedPage);
    EXPECT_NEAR(scroll.NormalizedPosition().x, c.expectedPage * 0.5f, 1e-3f);
    // The next round builds another view, so this one's canvas goes first, with a step for the
    // removal to finish.
    World::Get().Destroy(World::Get().Find("Canvas"));
    driver_->Step();
  }
}

TEST_F(ScrollViewTest, AQuickFlickTurnsOnePageAndTheContentFollowsTheFinger) {
  auto& scroll = PagedView();
  // The finger travels 160 in all, well under half a page, so distance alone would return to page
  // 0. The page turns because of the speed. Stepping between the moves gives the view separate
  // samples to measure that speed from.
  Input::PointerDown(Centre);
  driver_->Step();
  Input::PointerMove({Centre.x - 100, Centre.y});
  driver_->Step();
  // The drag takes the content along from where the press began.
  EXPECT_NEAR(scroll.NormalizedPosition().x, 100.f / 1200.f, 1e-3f);
  Input::PointerMove({Centre.x - 160, Centre.y});
  driver_->Step();
  Input::PointerUp({Centre.x - 160, Centre.y});
  driver_->Step();
  Settle();
  EXPECT_EQ(scroll.CurrentPage(), 1);
  EXPECT_NEAR(scroll.NormalizedPosition().x, 0.5f, 1e-3f);
  // One entry shows that the turn is reported once, not on each frame of the drag or the snap.
  EXPECT_EQ(pages, (std::vector<int>{1}));

  // 50 units a step is about ten times the speed of the slow drags, so 100 units are enough to
  // turn the page.
  Swipe(Centre, {Centre.x - 100, Centre.y}, 2);
  Settle();
  EXPECT_EQ(scroll.CurrentPage(), 2);
  EXPECT_EQ(pages, (std::vector<int>{1, 2}));
}

TEST_F(ScrollViewTest, GoToPageAndLayoutChangesKeepThePageAligned) {
  auto& scroll = PagedView();
  ASSERT_EQ(scroll.PageCount(), 3);
  // An instant change can be read back without a step, unlike the default transition below, which
  // reports that it is settling until it arrives.
  scroll.GoToPage(2, PageTransition::Instant);
  EXPECT_NEAR(scroll.NormalizedPosition().x, 1.f, 1e-3f);
  scroll.GoToPage(1);
  EXPECT_TRUE(scroll.IsSettling());
  Settle();
  EXPECT_FALSE(scroll.IsSettling());
  EXPECT_NEAR(scroll.NormalizedPosition().x, 0.5f, 1e-3f);
  EXPECT_EQ(pages, (std::vector<int>{2, 1}));
  // A fourth page: page 1 stays in view.
  auto* content = scroll.Content();
  // Four pages make the content 2400 wide and the range 1800, so page 1, still 600 along, moves
  // from 0.5 to a third. Keeping the old normalized value would leave the view between two pages.
  Element("Page3", content->GetEntity(), {0, 0}, {0, 1}, {600, 0});
  driver_->Step(2);
  EXPECT_NEAR(scroll.NormalizedPosition().x, 1.f / 3.f, 1e-3f);
}

TEST_F(ScrollViewTest, PagesCanBeMadeAsWideAsTheViewport) {
  auto& scroll = PagedView();
  // Goes through the same named fields that a template's JSON uses.
  scroll.LoadFields(nlohmann::json{{"pagesFillViewport", true}, {"paged", true}});
  scroll.Viewport()->SetSizeDelta({500, 400});
  driver_->Step();
  // The pages were made 600 wide; 3 * 500 shows that they now take the viewport's width instead.
  // The range becomes 1000, with page 1 in its middle.
  EXPECT_EQ(scroll.Content()->Size().x, 1500.f);
  scroll.GoToPage(1, PageTransition::Instant);
  EXPECT_NEAR(scroll.NormalizedPosition().x, 0.5f, 1e-3f);
}

TEST_F(ScrollViewTest, DraggingOverAButtonScrollsWithoutClickingWhileATapClicks) {
  auto& scroll = PagedView();
  auto* page = scroll.Content()->GetEntity().FindChild("Page0");
  auto& cell = Centered("Cell", *page, {200, 200});
  cell.GetEntity().AddComponent<UiImage>();
  int clicks = 0;
  cell.GetEntity().AddComponent<Button>().AddClickListener([&] { ++clicks; });
  driver_->Step();
  // The content moves with the finger, so the release still happens over the cell. Only the drag
  // itself can rule out a click. It is also slow and shorter than half a page, so page 0 returns
  // and the cell is back under the centre for the tap.
  Swipe(Centre, {Centre.x - 150, Centre.y}, 30);
  Settle();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(scroll.CurrentPage(), 0);
  driver_->Tap(Centre);
  driver_->Step(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, AVerticalListScrollsFromTopToBottomAndGlidesAfterAFlick) {
  auto& canvas = MakeCanvas();
  auto& view = Centered("List", canvas.GetEntity(), {400, 500});
  view.GetEntity().AddComponent<UiImage>();
  auto& scroll = view.GetEntity().AddComponent<ScrollView>();
  scroll.SetAxis(ScrollAxis::Vertical);
  // Content hangs from the top edge; a grid of 20 rows makes it 2000 tall.
  auto& content = Element("Content", view.GetEntity(), {0, 1}, {1, 1}, {0, 0}, {}, {0.5f, 1});
  auto& grid = content.GetEntity().AddComponent<GridLayout>();
  grid.SetCellSize({400, 100});
  grid.SetFitContent(true);
  // The rows start 1 x 1 because the grid resizes them. Cells as wide as the list leave room for
  // one column, and 2000 less the 500-high view gives a range of 1500.
  for (int i = 0; i < 20; ++i) Centered("Row" + std::to_string(i), content.GetEntity(), {1, 1});
  scroll.SetContent(&content);
  std::vector<Vec2> values;
  scroll.OnValueChanged().Add([&](Vec2 v) { values.push_back(v); });
  driver_->Step(2);
  EXPECT_NEAR(scroll.NormalizedPosition().y, 1.f, 1e-3f) << "a list starts at its top";

  // The listener must have run by the time this call returns, as no step separates it from the
  // checks.
  scroll.SetNormalizedPosition({0, 0});
  ASSERT_FALSE(values.empty());
  EXPECT_NEAR(values.back().y, 0.f, 1e-3f);
  // At the bottom, the last row's bottom edge is the viewport's.
  auto* last = content.GetEntity().FindChild("Row19")->GetComponent<RectTransform>();
  EXPECT_NEAR(last->WorldCorners()[0].y, view.WorldCorners()[0].y, 0.01f);

  scroll.SetNormalizedPosition({0, 1});
  driver_->Step();
  // An upward flick of 150 moves the list further once it glides on.
  Swipe({Centre.x, Centre.y + 100}, {Centre.x, Centre.y - 50}, 10);
  float atRelease = scroll.NormalizedPosition().y;
  driver_->Step(300);
  float settled = scroll.NormalizedPosition().y;
  EXPECT_LT(settled, atRelease);
  EXPECT_GT(settled, 0.f) << "this flick is too slow to reach the end";
  // Converts the position back to units: 300 is twice the finger's travel, so the glide has to add
  // at least as much as the drag did.
  EXPECT_GT((1.f - settled) * 1500.f, 300.f);
  driver_->Step(10);
  // Exact equality is intended: a glide that merely slowed down would still change the value over
  // ten frames.
  EXPECT_EQ(scroll.NormalizedPosition().y, settled) << "the glide comes to rest";
}

TEST_F(ScrollViewTest, AnElasticListPulledPastItsEndReportsItAndSpringsBack) {
  struct Case {
    ScrollMovement movement;
    bool reportsPastTheEnd;
  };
  // The same pull runs with both movements. Content of 800 in a view of 500 leaves a range of 300,
  // so pulling 400 past the end would reach about -1.33 if nothing resisted.
  for (const Case c : {Case{ScrollMovement::Elastic, true}, Case{ScrollMovement::Clamped, false}}) {
    auto& canvas = MakeCanvas();
    auto& view = Centered("List", canvas.GetEntity(), {400, 500});
    view.GetEntity().AddComponent<UiImage>();
    auto& scroll = view.GetEntity().AddComponent<ScrollView>();
    scroll.SetAxis(ScrollAxis::Vertical);
    scroll.SetMovement(c.movement);
    // Without inertia the release adds no glide, so the return to the end comes from the spring
    // alone.
    scroll.SetInertia(false);
    auto& content = Element("Content", view.GetEntity(), {0, 1}, {1, 1}, {0, 800}, {}, {0.5f, 1});
    scroll.SetContent(&content);
    float lowest = 1.f;
    scroll.OnValueChanged().Add([&](Vec2 v) { lowest = std::min(lowest, v.y); });
    driver_->Step();
    scroll.SetNormalizedPosition({0, 0});
    // Pulled up by 400 from the bottom: the list follows less and less.
    Input::PointerDown(Centre);
    driver_->Step();
    // Moves 5 units a frame, 400 in total, so the listener sees the whole pull and can keep its
    // lowest value.
    for (int i = 1; i <= 80; ++i) {
      Input::PointerMove({Centre.x, Centre.y - 5.f * i});
      driver_->Step();
    }
    if (c.reportsPastTheEnd) {
      EXPECT_LT(lowest, -0.5f) << "the page-turn hooks look for this";
      EXPECT_GT(lowest, -400.f / 300.f) << "resistance keeps it short of the full pull";
    } else {
      EXPECT_FLOAT_EQ(lowest, 0.f);
    }
    Input::PointerUp({Centre.x, Centre.y - 400});
    // Both movements must finish at the bottom, the clamped list because it did not leave it.
    driver_->Step(30);
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0.f, 1e-4f);
    World::Get().Destroy(canvas.GetEntity());
    driver_->Step();
  }
}

}  // namespace
}  // namespace engine::testing
