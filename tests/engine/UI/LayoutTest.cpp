/*
 * Checks where GridLayout and HorizontalLayout put their children and how large they make a
 * container that fits its content. The tests build a canvas, a container and plain child
 * rectangles, configure the layout and step the driver, since positions are read after a frame has
 * run. OffsetInParent then turns world corners into offsets from the container's top left, so the
 * expected numbers read like the padding and spacing they come from.
 */
#include <gtest/gtest.h>

#include "engine/UI/GridLayout.h"
#include "engine/UI/HorizontalLayout.h"
#include "tests/engine/UI/UiFixture.h"

namespace engine::testing {
namespace {

// A child's top-left corner relative to its container's, x right, y down.
Vec2 OffsetInParent(const RectTransform& child, const RectTransform& parent) {
  // World space has y up, so the downward offset is the parent's top minus the child's top, while
  // x is child minus parent.
  auto c = child.WorldCorners();  // bottom left, top left, top right, bottom right
  auto p = parent.WorldCorners();
  return {c[1].x - p[1].x, p[1].y - c[1].y};
}

class LayoutTest : public UiTest {
 protected:
  // Makes a new canvas on each call, so the container's parent entity is that canvas and
  // destroying it clears a whole case.
  RectTransform& Container(Vec2 size) {
    auto& canvas = MakeCanvas();
    return Centered("Container", canvas.GetEntity(), size);
  }
  std::vector<RectTransform*> Children(RectTransform& parent, int count, Vec2 size = {10, 10}) {
    std::vector<RectTransform*> children;
    for (int i = 0; i < count; ++i) children.push_back(&Centered("c" + std::to_string(i), parent.GetEntity(), size));
    return children;
  }
};

TEST_F(LayoutTest, GridPlacesCellsRowByRow) {
  struct Case {
    const char* what;
    int columns;
    GridAlignment alignment;
    UiPadding padding;
    int count;
    int index;
    Vec2 expected;
  };
  // Cells 100 x 80 with spacing (10, 20) in a 500-wide container.
  const Case cases[] = {
      {"fixed columns, padded", 3, GridAlignment::Left, {5, 0, 7, 0}, 5, 4, {115, 107}},
      {"fixed columns, first cell", 3, GridAlignment::Left, {5, 0, 7, 0}, 5, 0, {5, 7}},
      {"as many columns as fit", 0, GridAlignment::Left, {}, 5, 4, {0, 100}},
      {"as many columns as fit, last of the first row", 0, GridAlignment::Left, {}, 5, 3, {330, 0}},
      {"a short row is centred as a block", 0, GridAlignment::Center, {}, 2, 1, {255, 0}},
      {"right aligned", 0, GridAlignment::Right, {}, 1, 0, {400, 0}},
  };
  // Padding is given as left, right, top, bottom. With three columns, index 4 is row 1, column 1:
  // x = 5 + 110 = 115 and y = 7 + 100 = 107. With 0 columns, four fit in 500, as 4 * 100 + 3 * 10
  // = 430 and a fifth would need 540. The centred pair is 210 wide, so it starts at 145 and its
  // second cell at 255.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& container = Container({500, 600});
    auto& grid = container.GetEntity().AddComponent<GridLayout>();
    grid.SetCellSize({100, 80});
    grid.SetSpacing({10, 20});
    grid.SetColumns(c.columns);
    grid.SetAlignment(c.alignment);
    grid.SetPadding(c.padding);
    auto children = Children(container, c.count);
    driver_->Step();
    Vec2 offset = OffsetInParent(*children[static_cast<std::size_t>(c.index)], container);
    EXPECT_NEAR(offset.x, c.expected.x, 0.01f);
    EXPECT_NEAR(offset.y, c.expected.y, 0.01f);
    // The children were made 10 x 10, so this shows that the grid imposes its cell size on them.
    EXPECT_EQ(children[0]->Size(), (Vec2{100, 80}));
    // The container's parent is this case's canvas; the step after it lets the removal run its
    // course before the next case builds another.
    World::Get().Destroy(container.GetEntity().Parent());
    driver_->Step();
  }
}

TEST_F(LayoutTest, GridFittingItsContentTakesTheHeightOfItsRows) {
  auto& container = Container({500, 10});
  auto& grid = container.GetEntity().AddComponent<GridLayout>();
  grid.SetCellSize({100, 80});
  grid.SetSpacing({10, 20});
  grid.SetColumns(3);
  grid.SetPadding({0, 0, 7, 3});
  grid.SetFitContent(true);
  auto children = Children(container, 5);
  driver_->Step();
  // Five cells in three columns make two rows, so the height is 190 whatever the container's
  // initial 10 was.
  EXPECT_FLOAT_EQ(container.Size().y, 7 + 80 + 20 + 80 + 3);
  // Cells hang from the fitted rectangle's top in the frame it grows, not the old one's.
  for (int frame = 0; frame < 2; ++frame) {
    Vec2 offset = OffsetInParent(*children[4], container);
    EXPECT_NEAR(offset.x, 110, 0.01f);
    EXPECT_NEAR(offset.y, 7 + 80 + 20, 0.01f);
    driver_->Step();
  }
  // Three active cells remain and fit in one row, so the second row and its spacing go and the
  // height falls to 90.
  children[4]->GetEntity().SetActive(false);
  children[3]->GetEntity().SetActive(false);
  driver_->Step();
  EXPECT_FLOAT_EQ(container.Size().y, 7 + 80 + 3);
}

TEST_F(LayoutTest, HorizontalLayoutPlacesChildrenSideBySide) {
  struct Case {
    RowAlignment alignment;
    std::array<float, 3> expectedY;
  };
  // Inner height 90 from a top padding of 5; children 40, 60 and 20 high.
  const Case cases[] = {
      {RowAlignment::Top, {5, 5, 5}},
      {RowAlignment::Middle, {30, 20, 40}},
      {RowAlignment::Bottom, {55, 35, 75}},
  };
  // Alignment acts on each child by its own height. For the 40-high child, the middle is 5 + (90 -
  // 40) / 2 = 30 and the bottom is 5 + 90 - 40 = 55.
  for (const auto& c : cases) {
    auto& container = Container({400, 100});
    auto& row = container.GetEntity().AddComponent<HorizontalLayout>();
    row.SetPadding({10, 0, 5, 5});
    row.SetSpacing(20);
    row.SetAlignment(c.alignment);
    auto& a = Centered("a", container.GetEntity(), {100, 40});
    auto& b = Centered("b", container.GetEntity(), {50, 60});
    auto& d = Centered("d", container.GetEntity(), {80, 20});
    driver_->Step();
    const std::array<RectTransform*, 3> children{&a, &b, &d};
    // The left padding gives 10, then each child adds its width and the spacing: 10 + 100 + 20 =
    // 130 and 130 + 50 + 20 = 200.
    const std::array<float, 3> expectedX{10, 130, 200};
    for (std::size_t i = 0; i < 3; ++i) {
      Vec2 offset = OffsetInParent(*children[i], container);
      EXPECT_NEAR(offset.x, expectedX[i], 0.01f);
      EXPECT_NEAR(offset.y, c.expectedY[i], 0.01f);
    }
    World::Get().Destroy(container.GetEntity().Parent());
    driver_->Step();
  }
}

TEST_F(LayoutTest, HorizontalLayoutFittingItsContentSkipsInactiveChildren) {
  auto& container = Container({10, 100});
  auto& row = container.GetEntity().AddComponent<HorizontalLayout>();
  row.SetPadding({10, 5, 0, 0});
  row.SetSpacing(20);
  row.SetFitContent(true);
  auto& a = Centered("a", container.GetEntity(), {100, 40});
  auto& b = Centered("b", container.GetEntity(), {50, 40});
  auto& d = Centered("d", container.GetEntity(), {80, 40});
  driver_->Step();
  EXPECT_FLOAT_EQ(container.Size().x, 10 + 100 + 20 + 50 + 20 + 80 + 5);
  // An inactive child must give up its spacing as well as its width: the row shrinks from 285 to
  // 235, and the third child moves to the second one's place at 130.
  b.GetEntity().SetActive(false);
  driver_->Step();
  EXPECT_FLOAT_EQ(container.Size().x, 10 + 100 + 20 + 80 + 5);
  EXPECT_NEAR(OffsetInParent(d, container).x, 130, 0.01f);
  EXPECT_NEAR(OffsetInParent(a, container).x, 10, 0.01f);
}

}  // namespace
}  // namespace engine::testing
