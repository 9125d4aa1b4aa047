/*
 * Renders UI widgets into a small offscreen frame and judges them by counting or sampling pixels.
 * Tests build boxes or labels under a shared canvas, change a property, then take a new frame and
 * compare. Expected places are worked out from reference units divided by four, and thresholds
 * leave some slack for edge pixels.
 */
#include <gtest/gtest.h>

#include "engine/Render/Image.h"
#include "engine/Render/RenderSystem.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Label.h"
#include "engine/UI/UiImage.h"
#include "tests/engine/UI/UiFixture.h"

namespace engine::testing {
namespace {

// A quarter of the reference size: 4 reference units make one pixel.
class DrawingTest : public UiTest {
 protected:
  static constexpr int W = 270;
  static constexpr int H = 480;

  // Start has to come first, because the driver it sets up is what the render system is added to.
  void SetUp() override {
    Start(W, H);
    render_ = &driver_->GetEngine().AddSystem<RenderSystem>();
    canvas_ = &MakeCanvas();
  }

  // A plain image of a colour, centred, sized in reference units.
  UiImage& Box(const std::string& name, Entity& parent, Vec2 size, Color color, Vec2 offset = {}) {
    auto& rect = Centered(name, parent, size, offset);
    auto& image = rect.GetEntity().AddComponent<UiImage>();
    image.SetColor(color);
    return image;
  }

  // Steps before capturing, so changes made since the last frame are laid out and drawn in the
  // picture. Each call therefore also advances the engine by a frame.
  Image Frame() {
    driver_->Step();
    return render_->Capture();
  }

  static bool Lit(Color8 c) { return c.r > 40 || c.g > 40 || c.b > 40; }

  // How many pixels of a screen rectangle are lit.
  static int CountLit(const Image& frame, int x0, int y0, int x1, int y1, bool (*test)(Color8) = Lit) {
    // The right and bottom bounds are exclusive, so neighbouring areas can share a bound without
    // counting a pixel twice.
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += test(frame.At(x, y)) ? 1 : 0;
    }
    return count;
  }

  RenderSystem* render_ = nullptr;
  Canvas* canvas_ = nullptr;
};

TEST_F(DrawingTest, FillAmountIsDrawnAsThatFractionOfTheImage) {
  struct Case {
    FillMethod method;
    ImageFillOrigin origin;
    float amount;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, ImageFillOrigin::Left, 0.5f},
      {FillMethod::Horizontal, ImageFillOrigin::Right, 0.3f},
      {FillMethod::Vertical, ImageFillOrigin::Bottom, 0.25f},
      {FillMethod::Radial, ImageFillOrigin::Top, 0.75f},
      {FillMethod::Radial, ImageFillOrigin::Top, 0.f},
  };
  // 400 x 400 units: the 100 x 100 pixels from (85, 190).
  auto& bar = Box("Bar", canvas_->GetEntity(), {400, 400}, Color::White());
  bar.SetFillMethod(FillMethod::Horizontal);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " " + std::to_string(c.amount));
    bar.SetFillMethod(c.method);
    bar.SetFillOrigin(c.origin);
    bar.SetFillAmount(c.amount);
    Image frame = Frame();
    // The image covers 10000 pixels, so the lit count over that is the filled fraction. The
    // tolerance of 0.03 allows 300 pixels for the jagged or blended edge of a radial fill.
    float lit = static_cast<float>(CountLit(frame, 85, 190, 185, 290)) / 10000.f;
    EXPECT_NEAR(lit, c.amount, 0.03f);
    EXPECT_EQ(CountLit(frame, 0, 0, W, 190) + CountLit(frame, 0, 290, W, H), 0) << "nothing outside the image";
  }
  // The fractions above would also pass with the wrong side filled. These samples lie 5 pixels
  // inside the left and right edges and pin down the side.
  bar.SetFillMethod(FillMethod::Horizontal);
  bar.SetFillOrigin(ImageFillOrigin::Left);
  bar.SetFillAmount(0.5f);
  Image frame = Frame();
  EXPECT_TRUE(Lit(frame.At(90, 240)));
  EXPECT_FALSE(Lit(frame.At(180, 240)));
}

TEST_F(DrawingTest, CanvasGroupAlphaFadesEveryChild) {
  auto& panel = Element("Panel", canvas_->GetEntity(), {0, 0}, {1, 1}, {});
  auto& group = panel.GetEntity().AddComponent<CanvasGroup>();
  auto& inner = Centered("Inner", panel.GetEntity(), {800, 800});
  auto& innerGroup = inner.GetEntity().AddComponent<CanvasGroup>();
  Box("Leaf", inner.GetEntity(), {400, 400}, Color::White());
  struct Case {
    float outer, innerAlpha;
    int expectedGrey;
  };
  // The leaf is white, so its grey is 255 times both alphas: 0.5 * 0.5 * 255 is about 64. If only
  // the nearest group counted, that case would give 128.
  const Case cases[] = {{1.f, 1.f, 255}, {0.5f, 1.f, 128}, {0.5f, 0.5f, 64}, {0.f, 1.f, 0}};
  for (const auto& c : cases) {
    group.SetAlpha(c.outer);
    innerGroup.SetAlpha(c.innerAlpha);
    Color8 centre = Frame().At(W / 2, H / 2);
    EXPECT_NEAR(centre.r, c.expectedGrey, 3) << c.outer << " x " << c.innerAlpha;
  }
}

TEST_F(DrawingTest, LaterSiblingsAndHigherCanvasesDrawOnTop) {
  // All boxes in this test have the same size and place, so the centre pixel shows whichever was
  // drawn last.
  auto& red = Box("Red", canvas_->GetEntity(), {400, 400}, {1, 0, 0, 1});
  Box("Blue", canvas_->GetEntity(), {400, 400}, {0, 0, 1, 1});
  EXPECT_GT(Frame().At(W / 2, H / 2).b, 200);
  red.GetEntity().SetAsLastSibling();
  EXPECT_GT(Frame().At(W / 2, H / 2).r, 200);
  auto& over = MakeCanvas("Over", -1);
  Box("Green", over.GetEntity(), {400, 400}, {0, 1, 0, 1});
  EXPECT_GT(Frame().At(W / 2, H / 2).r, 200) << "a lower sorting order draws below";
  // Nothing but the order changes here, so green coming to the front shows that it is applied to
  // an existing canvas.
  over.SetSortingOrder(1);
  EXPECT_GT(Frame().At(W / 2, H / 2).g, 200);
}

TEST_F(DrawingTest, AMaskClipsItsDescendants) {
  auto& view = Centered("View", canvas_->GetEntity(), {400, 400});
  view.GetEntity().AddComponent<RectMask>();
  // Half inside the view, half beyond its right edge.
  Box("Wide", view.GetEntity(), {400, 200}, Color::White(), {200, 0});
  Image frame = Frame();
  // The view spans x 85 to 185 and the box x 135 to 235, 50 pixels high. The visible part is 50 x
  // 50 = 2500 pixels; 2400 forgives a soft edge, as does starting the next count at 186.
  EXPECT_GT(CountLit(frame, 135, 215, 185, 265), 2400);
  EXPECT_EQ(CountLit(frame, 186, 0, W, H), 0);
}

TEST_F(DrawingTest, LabelsDrawRichTextInTheirRectangle) {
  auto& rect = Centered("Title", canvas_->GetEntity(), {1000, 200});
  auto& label = rect.GetEntity().AddComponent<Label>();
  label.SetFontSize(120);
  label.SetAlignment(TextAlignment::MiddleCenter);
  // The two halves are the same word, so with centred text the gap between them falls on the
  // middle column. That lets colour tell the left half from the right.
  label.SetText("HI <color=#FF0000>HI</color>");
  Image frame = Frame();
  auto red = [](Color8 c) { return c.r > 150 && c.g < 80 && c.b < 80; };
  auto white = [](Color8 c) { return c.r > 150 && c.g > 150 && c.b > 150; };
  // The rectangle spans pixels x 10..260, y 215..265.
  EXPECT_GT(CountLit(frame, 10, 215, 260, 265, red), 40);
  EXPECT_GT(CountLit(frame, 10, 215, 260, 265, white), 40);
  EXPECT_EQ(CountLit(frame, 0, 0, W, 210) + CountLit(frame, 0, 270, W, H), 0);
  // Centred: white on the left half, red on the right half.
  EXPECT_EQ(CountLit(frame, W / 2, 215, 260, 265, white), 0);
  EXPECT_EQ(CountLit(frame, 10, 215, W / 2, 265, red), 0);

  label.SetText("HI HI");
  int regular = CountLit(Frame(), 0, 0, W, H);
  label.SetBold(true);
  int bold = CountLit(Frame(), 0, 0, W, H);
  // Same text and size, so the lit pixels differ by stroke weight alone. The margin of 15 percent
  // keeps a few stray edge pixels from passing as bold.
  EXPECT_GT(bold, regular * 1.15);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST_F(DrawingTest, ACanvasThatCoversTheScreenHidesWhatIsBelowItButNotWhatIsAbove) {
  Box("Below", canvas_->GetEntity(), {400.f, 400.f}, {1.f, 0.f, 0.f, 1.f});
  auto& cover = MakeCanvas("Cover", 10);
  // Smaller than the red box on purpose: red shows around it until the flag is set. When it then
  // vanishes completely, the flag must have hidden the lower canvas, as the sheet covers just its
  // middle.
  Box("Sheet", cover.GetEntity(), {200.f, 200.f}, {0.f, 0.f, 1.f, 1.f});
  auto& above = MakeCanvas("Above", 20);
  Box("Top", above.GetEntity(), {40.f, 40.f}, {0.f, 1.f, 0.f, 1.f});
  auto red = [](Color8 c) { return c.r > 200 && c.g < 50; };
  EXPECT_GT(CountLit(Frame(), 0, 0, W, H, red), 0);
  cover.SetCoversScreen(true);
  const auto frame = Frame();
  EXPECT_EQ(CountLit(frame, 0, 0, W, H, red), 0);
  EXPECT_GT(CountLit(frame, 0, 0, W, H, [](Color8 c) { return c.g > 200 && c.r < 50; }), 0);
  EXPECT_GT(CountLit(frame, 0, 0, W, H, [](Color8 c) { return c.b > 200 && c.r < 50; }), 0);
}

}  // namespace
}  // namespace engine::testing
