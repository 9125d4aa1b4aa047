/*
 * Draws sprites, screen passes and covers through the headless engine and reads single pixels back
 * to check order, placement, tint, clipping and decoding. A test changes the scene, calls Frame(),
 * which steps the engine once and captures the result, and compares pixels with Near. Sprites are
 * placed in world units with y up, while captured images and screen passes use pixels with y down.
 * Cases that share a test remove their entities or passes, so that nothing left over shows in the
 * next capture.
 */
#include <gtest/gtest.h>

#include "engine/App/Input.h"
#include "engine/Core/Log.h"
#include "engine/Render/Painter.h"
#include "tests/engine/Render/RenderFixture.h"

namespace engine::testing {
namespace {

// The frame's centre is world (0, 0); one world unit is 10 pixels.
constexpr int CX = RenderTest::W / 2;
// World (x, y) lands on pixel (50 + 10x, 80 - 10y), so a smaller pixel y is higher in the world.
constexpr int CY = RenderTest::H / 2;

TEST_F(RenderTest, SortingLayerThenOrderThenCreationDecidesWhatIsOnTop) {
  struct Case {
    const char* firstLayer;
    int firstOrder;
    const char* secondLayer;
    int secondOrder;
    bool firstOnTop;
  };
  const Case cases[] = {
      {"Default", 0, "Default", 0, false},     // ties: the later one draws over
      {"Default", 1, "Default", 0, true},      // higher order wins within a layer
      {"Default", -5, "Default", 3, false},
      {"Foreground", -100, "Default", 100, true},  // layer beats order
      {"Background", 50, "Default", 0, false},
      {"UI", 0, "Foreground", 9, true},
  };
  // Both sprites have the same size and place, so the centre pixel shows just the one on top. Red
  // is always created first.
  SolidSprite("red", Red);
  SolidSprite("blue", Blue);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.firstLayer) + " " + std::to_string(c.firstOrder) + " vs " + c.secondLayer + " " +
                 std::to_string(c.secondOrder));
    auto& first = Place("red");
    first.SetSortingLayer(c.firstLayer);
    first.SetSortingOrder(c.firstOrder);
    auto& second = Place("blue");
    second.SetSortingLayer(c.secondLayer);
    second.SetSortingOrder(c.secondOrder);
    EXPECT_TRUE(Near(Frame().At(CX, CY), c.firstOnTop ? Red : Blue));
    World::Get().Destroy(first.GetEntity());
    World::Get().Destroy(second.GetEntity());
    driver_->Step();
  }
}

TEST_F(RenderTest, SpriteCoversItsWorldRectAtItsPosition) {
  SolidSprite("red", Red, 20, 10);  // 2 x 1 units
  Place("red", {2.f, 3.f});
  Image frame = Frame();
  // World x 1..3, y 2.5..3.5 -> pixels x 60..80, y 45..55.
  EXPECT_TRUE(Near(frame.At(61, 46), Red));
  // The probes keep at least a pixel away from the edges, so rounding at a border does not decide
  // the result.
  EXPECT_TRUE(Near(frame.At(78, 53), Red));
  EXPECT_TRUE(Near(frame.At(58, 50), Black));
  EXPECT_TRUE(Near(frame.At(82, 50), Black));
  EXPECT_TRUE(Near(frame.At(70, 43), Black));
  EXPECT_TRUE(Near(frame.At(70, 57), Black));
}

TEST_F(RenderTest, ColourAlphaAndFlipShowInPixels) {
  // Left half red, right half green; top rows blue.
  Image image(20, 20, Red);
  image.FillRect(10, 0, 10, 20, Green);
  // Filled last, so blue covers the top four rows of both halves.
  image.FillRect(0, 0, 20, 4, Blue);
  Sprites::Add("halves", std::move(image), SpriteDef{.pixelsPerUnit = 10.f});
  SolidSprite("white", White);

  auto& halves = Place("halves");
  EXPECT_TRUE(Near(Frame().At(CX - 5, CY), Red));
  halves.SetFlip(Flip::X);
  EXPECT_TRUE(Near(Frame().At(CX - 5, CY), Green));
  // The sprite spans rows 70 to 89, its blue rows 70 to 73, and this probe reads row 71. After the
  // vertical flip blue sits in rows 86 to 89, and the next probe reads row 89.
  EXPECT_TRUE(Near(Frame().At(CX - 5, CY - 9), Blue));  // top rows stay on top
  halves.SetFlip(Flip::Y);
  EXPECT_TRUE(Near(Frame().At(CX - 5, CY + 9), Blue));
  World::Get().Destroy(halves.GetEntity());

  auto& white = Place("white");
  white.SetColor({1.f, 0.5f, 0.f, 1.f});
  // The colour multiplies the texel: 255 x 0.5 is 127.5, which the tolerance accepts as 128.
  EXPECT_TRUE(Near(Frame().At(CX, CY), Color8{255, 128, 0, 255}));
  white.SetColor(Color::White());
  white.SetAlpha(0.5f);
  EXPECT_TRUE(Near(Frame().At(CX, CY), Color8{128, 128, 128, 255}, 4));
  white.SetAlpha(0.f);
  EXPECT_TRUE(Near(Frame().At(CX, CY), Black));
  // Full alpha comes back first, so that the black below can only be the work of SetEnabled.
  white.SetAlpha(1.f);
  white.SetEnabled(false);
  EXPECT_TRUE(Near(Frame().At(CX, CY), Black));
}

TEST_F(RenderTest, RotationAndScaleFollowTheTransformChain) {
  SolidSprite("red", Red, 40, 10);  // 4 x 1 units, lying flat
  auto& parent = World::Get().CreateEntity("Parent");
  parent.GetTransform().SetLocalRotation(90.f);
  parent.GetTransform().SetLocalScale({1.5f, 1.5f});
  auto& r = Place("red");
  // KeepLocal leaves the child's own local values alone, so the parent's turn and scale act on it
  // in full.
  r.GetEntity().SetParent(&parent, Entity::Placement::KeepLocal);
  // Now standing: 1.5 wide, 6 tall.
  Bounds b = r.GetBounds();
  // Turned by 90 degrees, 4 x 1 becomes 1 x 4, and scaling by 1.5 makes it 1.5 x 6. Extents are
  // half of that.
  EXPECT_NEAR(b.extents.x, 0.75f, 1e-4f);
  EXPECT_NEAR(b.extents.y, 3.f, 1e-4f);
  Image frame = Frame();
  EXPECT_TRUE(Near(frame.At(CX, CY - 25), Red));
  // 1.5 units to the side is outside the standing sprite but would be inside the flat one, so a
  // lost rotation shows here.
  EXPECT_TRUE(Near(frame.At(CX + 15, CY), Black));
}

TEST_F(RenderTest, ShapesReachingPastTheFrameEdgesAreCut) {
  SolidSprite("red", Red);
  struct Case {
    Vec2 position;
    float rotation;
    float scale;
    int x, y;  // a pixel that must be red
  };
  // The first two positions are frame corners: (-5, 8) is pixel (0, 0), so a quarter of the sprite
  // is visible. Scaled by 40, the third is 800 pixels wide. The last spans pixels -15 to 5,
  // leaving a strip of five columns.
  const Case cases[] = {
      {{-5.f, 8.f}, 0.f, 1.f, 1, 1},      // the top left corner
      {{5.f, -8.f}, 45.f, 1.f, W - 2, H - 2},
      {{0.f, 0.f}, 30.f, 40.f, W / 2, 1},  // far larger than the frame
      {{-5.5f, 0.f}, 0.f, 1.f, 2, CY},
  };
  for (const auto& c : cases) {
    auto& r = Place("red", c.position);
    r.GetTransform().SetLocalRotation(c.rotation);
    r.GetTransform().SetLocalScale({c.scale, c.scale});
    EXPECT_TRUE(Near(Frame().At(c.x, c.y), Red));
    World::Get().Destroy(r.GetEntity());
  }
  // Triangles of any shape: the lower left half of the frame.
  render_->AddScreenPass({.draw = [](Painter& p) {
    // All three corners lie outside the frame. The long edge runs from (-10, -10) to (110, 170),
    // passing y = 12.5 at x = 5 and y = 147.5 at x = 95, so the two probes fall well to either
    // side of it.
    const PaintVertex tri[3] = {{{-10.f, -10.f}, {}}, {{-10.f, 170.f}, {}}, {{110.f, 170.f}, {}}};
    p.DrawTriangles(nullptr, tri, Color::FromRgba8(0, 0, 255));
  }});
  Image frame = Frame();
  EXPECT_TRUE(Near(frame.At(5, H - 5), Blue));
  EXPECT_TRUE(Near(frame.At(W - 5, 5), Black));
}

TEST_F(RenderTest, MissingSpriteIsLoggedOnceAndDrawnMagenta) {
  Log::Clear();
  auto& r = Place("no-such-sprite");
  Image frame = Frame();
  // A second frame asks for the missing sprite again, which must not add another error to the log.
  Frame();
  EXPECT_TRUE(Near(frame.At(CX, CY), Magenta));
  EXPECT_EQ(Log::CountAt(LogLevel::Error), 1u);
  EXPECT_TRUE(Log::Contains("no-such-sprite"));
  EXPECT_TRUE(r.GetSprite()->placeholder);
  EXPECT_NEAR(r.GetBounds().Size().x, 1.f, 1e-4f);
}

TEST_F(RenderTest, NothingOfTheWorldIsDrawnWithoutACamera) {
  SolidSprite("red", Red);
  Place("red");
  // camera_ dangles once its entity is gone, so nothing below may use it.
  World::Get().Destroy(camera_->GetEntity());
  driver_->Step();
  EXPECT_TRUE(Near(Frame().At(CX, CY), Black));
}

TEST_F(RenderTest, ScreenPassesSortAmongRenderersAndUseScreenPixels) {
  SolidSprite("red", Red);
  auto& ui = Place("red");
  ui.SetSortingLayer("UI");
  ui.SetSortingOrder(5);
  int id = render_->AddScreenPass({.sortingLayer = "UI", .sortingOrder = 0, .draw = [](Painter& p) {
                                     // This fill covers the whole frame. The green square is
                                     // painted after it and so lies on top, since calls within a
                                     // pass draw in order.
                                     p.FillRect({0.f, 0.f, 100.f, 160.f}, Color::FromRgba8(0, 0, 255));
                                     p.FillRect({10.f, 10.f, 5.f, 5.f}, Color::FromRgba8(0, 255, 0));
                                   }});
  Image frame = Frame();
  EXPECT_TRUE(Near(frame.At(CX, CY), Red));    // order 5 above the pass at order 0
  EXPECT_TRUE(Near(frame.At(5, 5), Blue));
  EXPECT_TRUE(Near(frame.At(12, 12), Green));
  ui.SetSortingOrder(-1);
  EXPECT_TRUE(Near(Frame().At(CX, CY), Blue));
  render_->RemoveScreenPass(id);
  // The sprite covers only pixels 40 to 60 by 70 to 90, so with the pass gone the background shows
  // here.
  EXPECT_TRUE(Near(Frame().At(5, 5), Black));
}

TEST_F(RenderTest, OpaquePlainColoursReadBackExactly) {
  const Color8 colours[] = {{200, 100, 128, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {1, 127, 254, 255}};
  for (const Color8 colour : colours) {
    // The lambda holds colour by reference, so the pass has to be removed before this iteration
    // ends.
    int id = render_->AddScreenPass({.draw = [&](Painter& p) { p.FillRect({0.f, 0.f, 50.f, 50.f}, colour.ToColor()); }});
    Color8 got = Frame().At(10, 10);
    render_->RemoveScreenPass(id);
    // Compared without tolerance: a channel such as 127 must survive the way to float and back.
    // Ints also make a failure print numbers instead of characters.
    EXPECT_EQ((std::array<int, 3>{got.r, got.g, got.b}), (std::array<int, 3>{colour.r, colour.g, colour.b}));
  }
}

TEST_F(RenderTest, ClipFillAndTextLimitTheirPixels) {
  render_->AddScreenPass({.draw = [](Painter& p) {
    p.PushClip({0.f, 0.f, 50.f, 40.f});
    p.PushClip({20.f, 0.f, 100.f, 100.f});  // nested: 20..50 wide
    p.FillRect({0.f, 0.f, 100.f, 20.f}, Color::FromRgba8(255, 0, 0));
    p.PopClip();
    // Each push needs its pop. With the first clip still in force, the blue quad at y = 50 would
    // be cut away entirely.
    p.PopClip();
    p.DrawQuad({.dest = {0.f, 30.f, 100.f, 10.f}, .color = Color::FromRgba8(0, 255, 0), .fill = 0.25f});
    // Filling a quarter from the right leaves x 75 to 100, where the green quad above keeps 0 to
    // 25. The probes at 80 and 70 lie either side of that border.
    p.DrawQuad({.dest = {0.f, 50.f, 100.f, 10.f},
                .color = Color::FromRgba8(0, 0, 255),
                .fill = 0.25f,
                .fillOrigin = FillOrigin::Right});
    p.DrawText("Hi", {10.f, 100.f}, {.size = 30.f});
  }});
  Image frame = Frame();
  EXPECT_TRUE(Near(frame.At(10, 10), Black));
  EXPECT_TRUE(Near(frame.At(30, 10), Red));
  EXPECT_TRUE(Near(frame.At(60, 10), Black));
  EXPECT_TRUE(Near(frame.At(20, 35), Green));
  EXPECT_TRUE(Near(frame.At(30, 35), Black));
  EXPECT_TRUE(Near(frame.At(80, 55), Blue));
  EXPECT_TRUE(Near(frame.At(70, 55), Black));
  // Counting bright pixels shows that text was drawn without tying the test to the shape of any
  // glyph.
  int lit = 0;
  for (int y = 100; y < 140; ++y) {
    for (int x = 0; x < W; ++x) lit += frame.At(x, y).r > 128 ? 1 : 0;
  }
  EXPECT_GT(lit, 30);
}

TEST_F(RenderTest, ScreenshotKeySavesTheFrameAsAPng) {
  SolidSprite("red", Red);
  Place("red");
  auto shots = folder_ / "shots";
  Settings::Current().Set("dataFolder", folder_.string());
  // The key has to go down before the step, as that is the frame that saves the picture.
  Input::KeyDown(Key::Screenshot);
  driver_->Step();
  Input::KeyUp(Key::Screenshot);
  Settings::Current().Set("dataFolder", "");
  // An assertion that stops the test, because the directory iterator below would throw on a
  // missing folder.
  ASSERT_TRUE(std::filesystem::is_directory(folder_ / "screenshots"));
  auto file = std::filesystem::directory_iterator(folder_ / "screenshots")->path();
  Image saved = Image::Load(file);
  EXPECT_EQ(saved.Width(), W);
  EXPECT_EQ(saved.Height(), H);
  EXPECT_TRUE(Near(saved.At(CX, CY), Red));
  EXPECT_TRUE(Near(saved.At(2, 2), Black));
}

// A full-frame cover that paints one colour.
class Cover : public Renderer {
 public:
  Color color = Color::White();
  RenderSpace Space() const override { return RenderSpace::Screen; }
  // This claim lets the render system put off decoding what lies beneath, so it holds only while
  // color is opaque.
  bool CoversFrame() const override { return true; }
  void Draw(Painter& painter, const CameraView&) override {
    painter.FillRect({0.f, 0.f, float(painter.Width()), float(painter.Height())}, color);
  }
};

// What a cover hides is not decoded for the frame it first shows on, but
// looked at on the next and decoded in the background; once the cover goes
// it shows as if it had been decoded at once.
TEST_F(RenderTest, ArtUnderACoverIsDecodedBehindItAndShowsWhenItGoes) {
  Image(20, 20, Green).SavePng(folder_ / "art" / "hidden.png");
  Place("hidden");
  auto& cover = World::Get().CreateEntity("Cover").AddComponent<Cover>();
  cover.SetSortingLayer("UI");
  EXPECT_TRUE(Near(Frame().At(W / 2, H / 2), White));
  EXPECT_EQ(Sprites::StateOf("hidden"), SpriteState::OnDisk);
  Frame();
  // Decoding runs in the background and may or may not be done by now, so the test asks only that
  // it has left OnDisk.
  EXPECT_NE(Sprites::StateOf("hidden"), SpriteState::OnDisk);
  cover.SetEnabled(false);
  // One frame must be enough for the real picture, even if the background work had not finished.
  EXPECT_TRUE(Near(Frame().At(W / 2, H / 2), Green));
}

}  // namespace
}  // namespace engine::testing
