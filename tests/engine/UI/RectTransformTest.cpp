/*
 * Checks how anchors, pivot, position and size delta combine into a rectangle, and how screen
 * points are tested against it. The rectangles hang under a parent centred on a canvas whose
 * centre is (540, 960), so expected bounds can be worked out by hand. Bounds reduces four world
 * corners to a minimum and a maximum, which ExpectNear compares within a hundredth of a unit.
 * Canvas space has y up, while screen points have y down.
 */
#include <gtest/gtest.h>

#include "tests/engine/UI/UiFixture.h"

namespace engine::testing {
namespace {

// The world (canvas-space) bounds of a rectangle.
std::pair<Vec2, Vec2> Bounds(const RectTransform& rect) {
  // Taking the extremes of all corners keeps the result right whatever order the corners come in.
  auto corners = rect.WorldCorners();
  Vec2 lo = corners[0], hi = corners[0];
  for (auto c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo, hi};
}

void ExpectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f);
  EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

TEST_F(UiTest, AnchorsAndPivotsPlaceTheRectangleInsideItsParent) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 expectedMin, expectedMax;
  };
  // The parent spans x 340..740 and y 860..1060 in canvas space (y up).
  const Case cases[] = {
      {"centred point", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {490, 935}, {590, 985}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {350, 880}, {450, 930}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {630, 990}, {730, 1040}},
      {"stretched over the parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {340, 860}, {740, 1060}},
      {"stretched with insets", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {350, 880}, {730, 1040}},
      {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 30}, {340, 1030}, {740, 1060}},
      {"pivot at the top left", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 50}, {540, 910}, {640, 960}},
      {"partly stretched, moved", {.25f, .5f}, {.75f, .5f}, {.5f, .5f}, {5, 0}, {10, 20}, {440, 950}, {650, 970}},
  };
  auto& canvas = MakeCanvas();
  auto& parent = Centered("Parent", canvas.GetEntity(), {400, 200});
  // In the last case the anchors lie at x 440 and 640, so the width is 200 + 10 = 210. The pivot
  // sits halfway between them plus 5, at 545, giving 440 to 650. The children pile up under one
  // parent, which has no layout to make them affect one another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& child = Element(c.what, parent.GetEntity(), c.anchorMin, c.anchorMax, c.sizeDelta, c.anchoredPosition, c.pivot);
    driver_->Step();
    auto [lo, hi] = Bounds(child);
    ExpectNear(lo, c.expectedMin);
    ExpectNear(hi, c.expectedMax);
  }
}

TEST_F(UiTest, ResizingAParentCarriesStretchedChildrenAlong) {
  auto& canvas = MakeCanvas();
  auto& parent = Centered("Parent", canvas.GetEntity(), {400, 200});
  auto& child = Element("Child", parent.GetEntity(), {0, 0}, {1, 1}, {-20, -20});
  auto& corner = Element("Corner", parent.GetEntity(), {1, 1}, {1, 1}, {10, 10}, {}, {1, 1});
  // The resize comes after the children exist, so they have to follow it. The parent now spans x
  // 240 to 840 and y 810 to 1110; the corner child's top right must land on (840, 1110).
  parent.SetSizeDelta({600, 300});
  driver_->Step();
  EXPECT_EQ(child.Size(), (Vec2{580, 280}));
  ExpectNear(Bounds(corner).second, {840, 1110});
}

TEST_F(UiTest, SetSizeUnderStretchedAnchorsAdjustsTheDelta) {
  auto& canvas = MakeCanvas();
  auto& parent = Centered("Parent", canvas.GetEntity(), {400, 200});
  auto& child = Element("Child", parent.GetEntity(), {0, 0}, {1, 1}, {});
  // With stretched anchors the delta is the size minus the anchored span: 100 - 400 = -300 and 50
  // - 200 = -150. Both are read without a step, so the change must show at once.
  child.SetSize({100, 50});
  EXPECT_EQ(child.Size(), (Vec2{100, 50}));
  EXPECT_EQ(child.SizeDelta(), (Vec2{-300, -150}));
}

TEST_F(UiTest, ScreenPointHitsFollowRotationAndScale) {
  auto& canvas = MakeCanvas();
  auto& bar = Centered("Bar", canvas.GetEntity(), {200, 40});
  bar.GetTransform().SetLocalRotation(90.f);
  driver_->Step();
  // Screen centre is (540, 960); turned upright, the bar reaches 100 up and down.
  EXPECT_TRUE(bar.ContainsScreenPoint({540, 960 - 90}));
  EXPECT_FALSE(bar.ContainsScreenPoint({540 + 90, 960}));
  // No step follows these changes, so the hit test has to use the current transform. Doubled, the
  // bar reaches 200 to either side: 190 hits and 210 misses.
  bar.GetTransform().SetLocalRotation(0.f);
  bar.GetTransform().SetLocalScale({2.f, 2.f});
  EXPECT_TRUE(bar.ContainsScreenPoint({540 + 190, 960}));
  EXPECT_FALSE(bar.ContainsScreenPoint({540 + 210, 960}));
}

}  // namespace
}  // namespace engine::testing
