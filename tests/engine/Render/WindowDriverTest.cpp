#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/App/Input.h"
#include "engine/App/WindowDriver.h"
#include "engine/Render/Camera.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Workers.h"

// The X11, D-Bus and GL driver libraries keep allocations past SDL_Quit, and
// unloaded drivers leave no names to suppress them by; this binary skips leak
// checking (the off-screen render tests keep it).
extern "C" int __lsan_is_turned_off() { return 1; }

namespace engine {
namespace {

TEST(WindowToReferenceTest, LetterboxedWindowPointsMapToReferencePixels) {
  struct Case {
    Vec2 window;
    Vec2 point;
    Vec2 expected;
  };
  const Vec2 reference{1080.f, 1920.f};
  const Case cases[] = {
      {{540.f, 960.f}, {0.f, 0.f}, {0.f, 0.f}},             // exact half size
      {{540.f, 960.f}, {270.f, 480.f}, {540.f, 960.f}},
      {{1080.f, 960.f}, {270.f, 0.f}, {0.f, 0.f}},          // bars left and right
      {{1080.f, 960.f}, {810.f, 960.f}, {1080.f, 1920.f}},
      {{540.f, 1920.f}, {0.f, 480.f}, {0.f, 0.f}},          // bars above and below
      {{540.f, 1920.f}, {270.f, 960.f}, {540.f, 960.f}},
      {{519.f, 921.f}, {259.f, 460.5f}, {540.f, 960.f}},   // the frame is 518 x 921, at x 0
      {{519.f, 921.f}, {518.f, 921.f}, {1080.f, 1920.f}},
  };
  for (const auto& c : cases) {
    Vec2 got = WindowDriver::WindowToReference(c.point, c.window, reference);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
  }
}

class Watcher : public Component {
 public:
  int focusLost = 0;
  int paused = 0;

 protected:
  void OnApplicationFocus(bool focused) override { focusLost += focused ? 0 : 1; }
  void OnApplicationPause(bool p) override { paused += p ? 1 : 0; }
};

std::string openError;

std::unique_ptr<WindowDriver> OpenOrSkip(WindowDef def) {
  try {
    return std::make_unique<WindowDriver>(std::move(def));
  } catch (const std::runtime_error& e) {
    openError = e.what();
    return nullptr;
  }
}

// Opens the real window (skipped only when no display can be opened), draws
// a test scene and saves a screenshot next to the test binary.
TEST(WindowSmokeTest, OpensTheWindowDrawsAndSavesAScreenshot) {
  auto driver = OpenOrSkip({.title = "window smoke test", .referenceWidth = 270, .referenceHeight = 480});
  if (!driver) GTEST_SKIP() << openError;
  Sprites::Add("smoke-red", Image(100, 100, Color8{255, 0, 0, 255}));
  auto& cam = World::Get().CreateEntity("Camera").AddComponent<Camera>();
  cam.SetOrthographicSize(2.4f);  // 100 px per unit
  cam.SetBackgroundColor(Color::FromRgba8(0, 0, 64));
  auto& sprite = World::Get().CreateEntity("Red").AddComponent<SpriteRenderer>();
  sprite.SetSprite("smoke-red");
  sprite.GetTransform().SetLocalRotation(45.f);
  driver->GetRenderSystem().AddScreenPass({.draw = [](Painter& p) {
    p.FillRect({10.f, 10.f, 60.f, 30.f}, Color::FromRgba8(0, 255, 0));
    p.DrawText("smoke", {10.f, 430.f}, {.size = 32.f});
  }});
  for (int i = 0; i < 5; ++i) driver->Step(1.f / 60.f);

  auto file = std::filesystem::current_path() / "window-smoke.png";
  driver->GetRenderSystem().SaveScreenshot(file);
  Image shot = Image::Load(file);
  ASSERT_EQ(shot.Width(), 270);
  ASSERT_EQ(shot.Height(), 480);
  auto near = [](Color8 a, Color8 b) { return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8; };
  EXPECT_TRUE(near(shot.At(135, 240), Color8{255, 0, 0, 255}));
  EXPECT_TRUE(near(shot.At(135, 240 - 65), Color8{255, 0, 0, 255}));  // a diamond: its top corner is 70 px up
  EXPECT_TRUE(near(shot.At(135 + 60, 240 - 60), Color8{0, 0, 64, 255}));
  EXPECT_TRUE(near(shot.At(40, 25), Color8{0, 255, 0, 255}));
}

// What a program starts while its window opens (the first screen's art
// decoding) runs on the engine's workers meanwhile, not when first needed.
TEST(WindowSmokeTest, WorkStartedWhileTheWindowOpensRunsOnTheEnginesWorkers) {
  WorkHandle<int> started;
  auto driver = OpenOrSkip({.title = "window opening test",
                            .referenceWidth = 270,
                            .referenceHeight = 480,
                            .whileOpening = [&started] { started = StartOnWorker([] { return 7; }); }});
  if (!driver) GTEST_SKIP() << openError;
  ASSERT_TRUE(started.Valid());
  EXPECT_TRUE(started.WaitFor(std::chrono::seconds(30)));
}

// The display's own pointer may enter a new window, or other windows on the
// display may move it, in any frame: its motion would replace a pushed press's
// position before the frame's components read it.
struct IgnoreMotion {
  IgnoreMotion() { SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE); }
  ~IgnoreMotion() { SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE); }
};

// A window wider than the reference aspect: the frame is drawn at the
// window's height, bars beside it, and a click on the frame maps back to
// the reference pixel under it.
TEST(WindowSmokeTest, AWiderWindowDrawsAFrameOfItsHeightAndMapsClicksThroughTheBars) {
  auto driver = OpenOrSkip({.title = "letterboxed window", .referenceWidth = 270, .referenceHeight = 480,
                            .windowHeight = 240});
  if (!driver) GTEST_SKIP() << openError;
  SDL_Window* window = driver->Window();
  SDL_SetWindowSize(window, 335, 240);
  // The new size arrives with the window system's events, which each step pumps.
  auto& render = driver->GetRenderSystem();
  for (int i = 0; i < 600 && render.FrameHeight() != 240; ++i) driver->Step(1.f / 60.f);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  if (ww != 335 || wh != 240) GTEST_SKIP() << "the window system kept the window at " << ww << "x" << wh;
  for (int i = 0; i < 600 && render.FrameWidth() != 135; ++i) driver->Step(1.f / 60.f);
  EXPECT_EQ(render.FrameWidth(), 135);
  EXPECT_EQ(render.FrameHeight(), 240);
  EXPECT_EQ(render.Width(), 270);

  Vec2 pressed{-1.f, -1.f};
  struct Probe : Component {
    Vec2* pressed;
    void Update() override {
      if (Input::GetMouseButtonDown()) *pressed = Input::MousePosition();
    }
  };
  World::Get().CreateEntity("Probe").AddComponent<Probe>().pressed = &pressed;
  driver->Step(1.f / 60.f);  // the probe starts
  IgnoreMotion ignoreMotion;
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = SDL_GetWindowID(window);
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.x = 100 + 135 / 4;  // a quarter into the frame, which starts after a 100-point bar
  press.button.y = 60;
  SDL_PushEvent(&press);
  driver->Step(1.f / 60.f);
  EXPECT_NEAR(pressed.x, 270.f / 4, 3.f);
  EXPECT_NEAR(pressed.y, 120.f, 3.f);
}

// A scripted tap stays where it was made while the display's pointer moves in
// the window, from its press to the frame that sees it lift; then the pointer
// follows the display again.
TEST(WindowSmokeTest, AScriptedTapIsNotMovedByTheDisplaysPointer) {
  auto driver = OpenOrSkip({.title = "scripted tap", .referenceWidth = 270, .referenceHeight = 480,
                            .windowHeight = 240});
  if (!driver) GTEST_SKIP() << openError;
  std::vector<std::string> seen;
  struct Probe : Component {
    std::vector<std::string>* seen;
    void Update() override {
      const Vec2 at = Input::MousePosition();
      const std::string where = std::to_string(int(at.x)) + "," + std::to_string(int(at.y));
      if (Input::GetMouseButtonDown()) seen->push_back("down " + where);
      if (Input::GetMouseButtonUp()) seen->push_back("up " + where);
    }
  };
  World::Get().CreateEntity("Probe").AddComponent<Probe>().seen = &seen;
  driver->Step(1.f / 60.f);  // the probe starts
  SDL_Window* window = driver->Window();
  auto move = [&](int x, int y) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window);
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
  };
  driver->Tap({200.f, 300.f});
  move(10, 10);
  driver->Step(1.f / 60.f);
  move(20, 20);
  driver->Step(1.f / 60.f);
  EXPECT_EQ(seen, (std::vector<std::string>{"down 200,300", "up 200,300"}));
  move(67, 60);  // a quarter across, a quarter down: 67.5, 120 of the reference
  driver->Step(1.f / 60.f);
  EXPECT_NEAR(Input::MousePosition().x, 134.f, 3.f);
  EXPECT_NEAR(Input::MousePosition().y, 120.f, 3.f);
}

TEST(WindowSmokeTest, WindowEventsFeedInputAndTheEngine) {
  auto driver = OpenOrSkip({.title = "window events", .referenceWidth = 270, .referenceHeight = 480,
                            .windowHeight = 240});
  if (!driver) GTEST_SKIP() << openError;
  auto& watcher = World::Get().CreateEntity("Watcher").AddComponent<Watcher>();
  driver->Step(1.f / 60.f);
  SDL_Window* window = driver->Window();
  Uint32 windowId = SDL_GetWindowID(window);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);

  IgnoreMotion ignoreMotion;
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = windowId;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.x = ww / 2;
  press.button.y = wh / 4;
  SDL_PushEvent(&press);
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&back);

  bool down = false, backDown = false;
  Vec2 position{};
  struct Probe : Component {
    bool* down;
    bool* back;
    Vec2* position;
    void Update() override {
      if (Input::GetMouseButtonDown()) {
        *down = true;
        *position = Input::MousePosition();
      }
      if (Input::GetKeyDown(Key::Back)) *back = true;
    }
  };
  auto& probe = World::Get().CreateEntity("Probe").AddComponent<Probe>();
  probe.down = &down;
  probe.back = &backDown;
  probe.position = &position;
  driver->Step(1.f / 60.f);  // the probe starts
  driver->Step(1.f / 60.f);
  EXPECT_TRUE(down);
  EXPECT_TRUE(backDown);
  EXPECT_NEAR(position.x, 135.f, 3.f);
  EXPECT_NEAR(position.y, 120.f, 3.f);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = windowId;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  SDL_Event minimise = focus;
  minimise.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&minimise);
  driver->Step(1.f / 60.f);
  // Windows of tests running beside this one may take the focus as well.
  EXPECT_GE(watcher.focusLost, 1);
  EXPECT_EQ(watcher.paused, 1);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  driver->Step(1.f / 60.f);
  EXPECT_TRUE(driver->QuitRequested());
}

}  // namespace
}  // namespace engine
