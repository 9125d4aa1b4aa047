#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/App/Engine.h"
#include "engine/Core/Math.h"

namespace engine {

class RenderSystem;

struct WindowDef {
  std::string title = "Woodspin";
  // The frame is drawn at this size and scaled to fit the window.
  int referenceWidth = 1080;
  int referenceHeight = 1920;
  int windowHeight = 0;  // 0 fits the display's usable height
  std::filesystem::path screenshotFolder{};
};

// The windowed counterpart of HeadlessDriver: an SDL window whose events feed
// Input (mouse and touch in reference pixels, Escape as the back key, F12 for
// a screenshot), runs the Engine with real elapsed time at
// Time::TargetFrameRate() with vertical sync off, and quits on close.
class WindowDriver {
 public:
  // Throws std::runtime_error when no window can be opened (no display).
  explicit WindowDriver(WindowDef def = {});
  ~WindowDriver();
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  Engine& GetEngine() { return *engine_; }
  RenderSystem& GetRenderSystem() { return *render_; }

  // Runs frames until quit is requested.
  void Run();
  // One frame of `seconds` without waiting: events, then the engine frame.
  void Step(float seconds);
  bool QuitRequested() const { return engine_->QuitRequested(); }

  // A window position in points, for a window of that size, in reference pixels.
  static Vec2 WindowToReference(Vec2 windowPoint, Vec2 windowSize, Vec2 referenceSize);

 private:
  struct Sdl;
  void PumpEvents();

  WindowDef def_;
  std::unique_ptr<Sdl> sdl_;
  std::unique_ptr<Engine> engine_;
  RenderSystem* render_ = nullptr;
  bool minimised_ = false;
  long long primaryFinger_ = -1;
};

}  // namespace engine
