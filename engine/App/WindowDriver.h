#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/App/Engine.h"
#include "engine/Core/Math.h"

struct SDL_Window;

namespace engine {

class RenderSystem;

struct WindowDef {
  std::string title = "Woodspin";
  // Cameras, canvases and input use this size; the frame is drawn at the
  // window's size, letterboxed, and shown pixel for pixel.
  int referenceWidth = 1080;
  int referenceHeight = 1920;
  int windowHeight = 0;  // 0 fits the display's usable height
  std::filesystem::path screenshotFolder{};
  // Runs once the engine exists, before the window opens: work it starts on
  // the engine's workers (decoding the first screen's art) goes on meanwhile.
  std::function<void()> whileOpening{};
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
  // The SDL window (tests send it events).
  SDL_Window* Window() const;

  // Runs frames until quit is requested; `beforeFrame`, when given, runs
  // before each (a scripted player taps there).
  void Run(const std::function<void()>& beforeFrame = {});
  // One frame of `seconds` without waiting: events, then the engine frame.
  void Step(float seconds);
  bool QuitRequested() const { return engine_->QuitRequested(); }
  // A tap in reference pixels, as the headless driver makes one: pressed in
  // the next frame, released in the one after. The window's own pointer
  // motion is ignored until then.
  void Tap(Vec2 referencePosition);

  // A window position in points, for a window of that size, in reference
  // pixels: the inverse of where the window shows the frame.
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
  bool tapReleasePending_ = false;
  bool tapHoldsPointer_ = false;
  Vec2 tapPosition_{};
};

}  // namespace engine
