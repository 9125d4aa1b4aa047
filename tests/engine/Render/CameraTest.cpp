/*
 * Checks the mapping between world units and screen pixels, first on a plain CameraView built from
 * numbers, then through Camera components in a headless world. The second test also covers which
 * camera is picked as the main one as cameras are added, tagged and deactivated.
 */
#include <gtest/gtest.h>

#include "engine/App/HeadlessDriver.h"
#include "engine/Render/Camera.h"
#include "engine/Scene/World.h"

namespace engine {
namespace {

TEST(CameraViewTest, WorldAndScreenRoundTripForManyViews) {
  struct Case {
    Vec2 position;
    float size;
    int width;
    int height;
  };
  const Case cases[] = {
      {{0.f, 0.f}, 5.f, 1080, 1920}, {{3.f, -2.f}, 5.f, 1080, 1920}, {{0.f, 0.f}, 0.5f, 1080, 1920},
      {{-100.f, 40.f}, 12.f, 720, 1280}, {{0.25f, 0.75f}, 8.f, 100, 160}, {{0.f, 0.f}, 5.f, 1920, 1080},
  };
  const Vec2 points[] = {{0.f, 0.f}, {1.f, 1.f}, {-7.5f, 3.25f}, {120.f, -60.f}};
  for (const auto& c : cases) {
    CameraView view{c.position, c.size, c.width, c.height};
    SCOPED_TRACE(::testing::Message() << "camera at (" << c.position.x << "," << c.position.y << ") size " << c.size
                                      << " screen " << c.width << "x" << c.height);
    // The camera's position is the screen centre; the top edge is `size` above it.
    Vec2 centre = view.WorldToScreen(c.position);
    EXPECT_NEAR(centre.x, c.width / 2.f, 1e-3f);
    EXPECT_NEAR(centre.y, c.height / 2.f, 1e-3f);
    Vec2 top = view.WorldToScreen(c.position + Vec2{0.f, c.size});
    EXPECT_NEAR(top.y, 0.f, 1e-3f);
    // The cast keeps the division in floats; as integers 1080 / 1920 would be 0.
    EXPECT_NEAR(view.WorldSize().x / view.WorldSize().y, float(c.width) / c.height, 1e-5f);
    for (Vec2 p : points) {
      // Points are offsets from the camera, and some lie far outside the view, so the mapping must
      // not clamp to the screen.
      Vec2 world = c.position + p;
      Vec2 back = view.ScreenToWorld(view.WorldToScreen(world));
      EXPECT_NEAR(back.x, world.x, 1e-3f);
      EXPECT_NEAR(back.y, world.y, 1e-3f);
      // The opposite round trip starts from pixels: {1, 1} becomes 10 px right of and below the
      // centre. Its tolerance is in pixels, not world units, and is looser because rounding in
      // world units is scaled up by the pixels per unit.
      Vec2 screen{p.x * 10.f + c.width / 2.f, p.y * 10.f + c.height / 2.f};
      Vec2 again = view.WorldToScreen(view.ScreenToWorld(screen));
      EXPECT_NEAR(again.x, screen.x, 1e-2f);
      EXPECT_NEAR(again.y, screen.y, 1e-2f);
    }
  }
}

TEST(CameraTest, MainPrefersTheTaggedCameraAndFollowsItsEntity) {
  HeadlessDriver driver({.screenWidth = 1080, .screenHeight = 1920});
  EXPECT_EQ(Camera::Main(), nullptr);
  auto& other = World::Get().CreateEntity("Other").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &other);
  auto& tagged = World::Get().CreateEntity("Main");
  tagged.SetTag("MainCamera");
  auto& main = tagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), &main);
  // No step runs between these setters and the conversion below, so the camera must use its
  // entity's current position and size. The point is one unit right of the camera at the same
  // height, so only x leaves the centre.
  tagged.GetTransform().SetPosition({2.f, 1.f});
  main.SetOrthographicSize(10.f);
  // 1920 px show 20 units: 96 px per unit.
  Vec2 s = main.WorldToScreenPoint({3.f, 1.f});
  EXPECT_NEAR(s.x, 540.f + 96.f, 1e-3f);
  EXPECT_NEAR(s.y, 960.f, 1e-3f);
  // An inactive entity's camera no longer counts, tag or not, so the untagged one takes over
  // again.
  tagged.SetActive(false);
  EXPECT_EQ(Camera::Main(), &other);
}

}  // namespace
}  // namespace engine
