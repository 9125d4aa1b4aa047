/*
 * Checks how a canvas scales from its 1080 x 1920 reference to the real screen, first through the
 * bare formula, then through widgets hit-tested in screen pixels after a step has laid them out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/UI/UiFixture.h"

namespace engine::testing {
namespace {

TEST(CanvasScale, BlendsWidthAndHeightRatiosGeometrically) {
  struct Case {
    Vec2 screen;
    float match;
    float expected;
  };
  // The two ratios are blended as powers. At 1080 x 2400 they are 1 and 1.25, so an even match
  // gives the root of 1.25, about 1.118; a plain average would give 1.125.
  const Vec2 reference{1080, 1920};
  const Case cases[] = {
      {{1080, 1920}, 0.5f, 1.f},
      {{540, 960}, 0.5f, 0.5f},
      {{1440, 2560}, 0.f, 1440.f / 1080.f},
      {{1080, 2400}, 0.f, 1.f},
      {{1080, 2400}, 1.f, 1.25f},
      {{1080, 2400}, 0.5f, std::sqrt(1.25f)},
      {{720, 1920}, 0.5f, std::sqrt(720.f / 1080.f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " match " + std::to_string(c.match));
    EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, reference, c.match), c.expected, 1e-4f);
  }
}

TEST_F(UiTest, AtHalfTheReferenceSizeACornerWidgetIsHalfAsBigInTheSameCorner) {
  Start(540, 960);
  auto& canvas = MakeCanvas();
  auto& badge = Element("Badge", canvas.GetEntity(), {1, 1}, {1, 1}, {200, 100}, {}, {1, 1});
  driver_->Step();
  EXPECT_EQ(canvas.GetEntity().GetComponent<RectTransform>()->Size(), (Vec2{1080, 1920}));
  // Screen pixels: x 440..540, y 0..50 from the top.
  EXPECT_TRUE(badge.ContainsScreenPoint({445, 5}));
  EXPECT_TRUE(badge.ContainsScreenPoint({535, 45}));
  EXPECT_FALSE(badge.ContainsScreenPoint({435, 5}));
  EXPECT_FALSE(badge.ContainsScreenPoint({445, 55}));
}

TEST_F(UiTest, OnATallerScreenMatchingWidthGivesMoreReferenceHeight) {
  Start(1080, 2400);
  auto& canvas = MakeCanvas();
  // Matching width alone keeps the scale at 1, so the extra 480 pixels become canvas height and
  // the bar stays 100 pixels tall.
  canvas.SetMatchWidthOrHeight(0.f);
  auto& top = Element("Top", canvas.GetEntity(), {0, 1}, {1, 1}, {0, 100}, {}, {0.5f, 1});
  driver_->Step();
  EXPECT_EQ(canvas.GetEntity().GetComponent<RectTransform>()->Size(), (Vec2{1080, 2400}));
  EXPECT_TRUE(top.ContainsScreenPoint({10, 95}));
  EXPECT_FALSE(top.ContainsScreenPoint({10, 105}));
}

}  // namespace
}  // namespace engine::testing
