// A frame drawn at another size than the reference one (as in a window):
// everything lands where the reference frame has it, scaled; sprites drawn
// smaller are averaged rather than thinned out, text is rendered at the
// smaller size; and the rasterizer skips only what an opaque polygon over the
// whole frame truly hides.
#include <gtest/gtest.h>

#include "engine/Render/Painter.h"
#include "engine/Render/detail/Raster.h"
#include "tests/engine/Render/RenderFixture.h"

namespace engine::testing {
namespace {

// The fixture's 100 x 160 reference frame, drawn at 50 x 80.
class HalfFrameTest : public RenderTest {
 protected:
  RenderSystemDef RenderDef() const override { return {.frameWidth = W / 2, .frameHeight = H / 2}; }
};

TEST_F(HalfFrameTest, SpritesAndClipsLandAtTheirReferencePlaceScaled) {
  EXPECT_EQ(render_->Width(), W);
  EXPECT_EQ(render_->FrameWidth(), W / 2);
  SolidSprite("red", Red, 20, 10);  // 2 x 1 units
  Place("red", {2.f, 3.f});
  // Reference pixels x 60..80, y 45..55: here x 30..40, y 22.5..27.5.
  render_->AddScreenPass({.draw = [](Painter& p) {
    p.PushClip({0.f, 120.f, 50.f, 40.f});  // the bottom left quarter of the reference frame
    p.FillRect({0.f, 100.f, 100.f, 60.f}, Color::FromRgba8(0, 255, 0));
    p.PopClip();
  }});
  Image frame = Frame();
  ASSERT_EQ(frame.Width(), W / 2);
  ASSERT_EQ(frame.Height(), H / 2);
  EXPECT_TRUE(Near(frame.At(31, 23), Red));
  EXPECT_TRUE(Near(frame.At(39, 26), Red));
  for (auto [x, y] : {std::pair{28, 25}, {42, 25}, {35, 21}, {35, 29}}) {
    EXPECT_TRUE(Near(frame.At(x, y), Black)) << x << "," << y;
  }
  EXPECT_TRUE(Near(frame.At(1, 61), Green));
  EXPECT_TRUE(Near(frame.At(24, 79), Green));
  EXPECT_TRUE(Near(frame.At(26, 70), Black));  // right of the clip
  EXPECT_TRUE(Near(frame.At(10, 58), Black));  // above it
}

// Columns of opaque red and clear black, one texel wide: drawn at half size
// every frame pixel covers one of each, half covered in red. Dropping every
// other texel would show pure red or pure backdrop, and averaging the clear
// texels' black in would darken the red.
Image RedStripes() {
  Image image(20, 20, Color8{0, 0, 0, 0});
  for (int x = 0; x < 20; x += 2) image.FillRect(x, 0, 1, 20, Red);
  return image;
}

TEST_F(HalfFrameTest, SpritesDrawnSmallerAreAveragedByCoverage) {
  camera_->SetBackgroundColor(Color::FromRgba8(0, 0, 255));
  Sprites::Add("stripes", RedStripes(), SpriteDef{.pixelsPerUnit = 10.f});
  Place("stripes");  // 20 reference pixels wide: 10 here
  Image frame = Frame();
  for (int x = W / 4 - 4; x < W / 4 + 4; ++x) {
    EXPECT_TRUE(Near(frame.At(x, H / 4), Color8{128, 0, 127, 255}, 6)) << x;
  }
}

TEST_F(RenderTest, SpritesScaledDownAreAveragedAtTheReferenceSizeToo) {
  camera_->SetBackgroundColor(Color::FromRgba8(0, 0, 255));
  Sprites::Add("stripes", RedStripes(), SpriteDef{.pixelsPerUnit = 10.f});
  Place("stripes").GetTransform().SetLocalScale({0.5f, 0.5f});
  Image frame = Frame();
  for (int x = W / 2 - 4; x < W / 2 + 4; ++x) {
    EXPECT_TRUE(Near(frame.At(x, H / 2), Color8{128, 0, 127, 255}, 6)) << x;
  }
}

// The rows and columns of lit pixels.
Rect LitBox(const Image& frame) {
  int x0 = frame.Width(), y0 = frame.Height(), x1 = -1, y1 = -1;
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      if (frame.At(x, y).r < 128) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  return x1 < 0 ? Rect{} : Rect{float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

TEST_F(HalfFrameTest, TextIsRenderedAtTheFrameSizeAndLaidOutInReferencePixels) {
  Vec2 measured;
  render_->AddScreenPass({.draw = [&measured](Painter& p) {
    const TextStyle style{.face = FontFace::Bold, .size = 40.f};
    measured = p.MeasureText("HH", style);
    p.DrawText("HH", {20.f, 60.f}, style);
  }});
  Image frame = Frame();
  Rect lit = LitBox(frame);
  ASSERT_FALSE(lit.Empty());
  // Measured at 40 px in reference pixels; drawn at 20 px, starting at (10, 30).
  EXPECT_GT(measured.x, 50.f);
  EXPECT_NEAR(lit.w, measured.x / 2.f, 4.f);
  EXPECT_NEAR(lit.x, 11.f, 2.f);
  EXPECT_LT(lit.h, measured.y / 2.f);  // the capitals' height, not a 40 px font's
  EXPECT_GT(lit.h, measured.y / 5.f);
  EXPECT_GT(lit.y, 30.f);
}

TEST(RasterHidingTest, OnlyAnOpaquePolygonOverTheWholeFrameHidesWhatIsUnderIt) {
  constexpr int Size = 16;
  const Color8 clear{200, 0, 0, 255};
  struct Case {
    const char* name;
    float inset;      // how far the quad stays inside the frame's edges
    float alpha;      // of its plain colour
    Color8 corner;    // the top left pixel afterwards
    Color8 centre;
  };
  const Color8 blue{0, 0, 255, 255};
  const Case cases[] = {
      {"over the whole frame", -3.f, 1.f, blue, blue},
      {"translucent", -3.f, 0.5f, {100, 0, 127, 255}, {100, 0, 127, 255}},
      {"short of a corner", 1.f, 1.f, clear, blue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    detail::Raster raster(Size, Size);
    raster.Clear(clear);
    const float lo = c.inset, hi = Size - c.inset;
    const detail::RasterVertex quad[4] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
    raster.FillConvex(quad, 4, nullptr, Color{0.f, 0.f, 1.f, c.alpha}, Rect{});
    Image frame = raster.ToImage();
    EXPECT_TRUE(Near(frame.At(0, 0), c.corner));
    EXPECT_TRUE(Near(frame.At(Size / 2, Size / 2), c.centre));
  }
  // Clipped, it hides only the clip's part.
  detail::Raster raster(Size, Size);
  raster.Clear(clear);
  const detail::RasterVertex quad[4] = {{-3.f, -3.f}, {19.f, -3.f}, {19.f, 19.f}, {-3.f, 19.f}};
  raster.SetClip(0, 0, Size / 2, Size);
  raster.FillConvex(quad, 4, nullptr, Color{0.f, 0.f, 1.f, 1.f}, Rect{});
  Image frame = raster.ToImage();
  EXPECT_TRUE(Near(frame.At(0, 0), blue));
  EXPECT_TRUE(Near(frame.At(Size - 1, 0), clear));
}

}  // namespace
}  // namespace engine::testing
