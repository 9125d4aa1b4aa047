/*
 * Opens an SDL window, turns its events into Input calls, and drives the Engine one frame at a
 * time. Run repeats Step until quit is requested; Step drains the event queue first, so a frame
 * sees the input that arrived before it, then runs the frame and finishes any scripted tap. Mouse
 * and finger positions pass through WindowToReference, which keeps gameplay independent of the
 * window's size. The render system is built on the raw window pointer, so the window has to exist
 * before that system and outlive it.
 */
#include "engine/App/WindowDriver.h"

#include <SDL.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/App/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Render/detail/SdlHandles.h"

namespace engine {

// Video stays initialised while the window lives; other subsystems (audio)
// keep their own reference counts.
struct WindowDriver::Sdl {
  // A throw here means the destructor never runs, so SDL_QuitSubSystem is called only after an
  // init that succeeded.
  Sdl() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      throw std::runtime_error(std::string("cannot start video: ") + SDL_GetError());
    }
  }
  // The window is released by hand because members are destroyed after the destructor body, which
  // would be after video has been shut down.
  ~Sdl() {
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  detail::WindowPtr window;
};

namespace {

// Writes `key` only when it returns true; on false the caller's variable is left as it was.
bool MapKey(SDL_Keycode code, Key& key) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: key = Key::Back; return true;
    case SDLK_F12: key = Key::Screenshot; return true;
    case SDLK_SPACE: key = Key::Space; return true;
    case SDLK_BACKQUOTE:
    case SDLK_F1: key = Key::Console; return true;
    default: return false;
  }
}

}  // namespace

// Takes off the letterbox offset, then scales by reference size over shown size. With the frame
// shown at x 100 and 540 wide for a reference width of 1080, window x 370 becomes (370 - 100) *
// 1080 / 540 = 540. Nothing is clamped: a point on the bars comes out below 0 or beyond the
// reference size. An empty fit would divide by zero, hence the early return.
Vec2 WindowDriver::WindowToReference(Vec2 p, Vec2 windowSize, Vec2 referenceSize) {
  Rect fit = FitInsidePixels(referenceSize.x, referenceSize.y, windowSize.x, windowSize.y);
  if (fit.Empty()) return {};
  return {(p.x - fit.x) * referenceSize.x / fit.w, (p.y - fit.y) * referenceSize.y / fit.h};
}

// The engine is made first so that `whileOpening` can use it while the slower video start and
// window creation follow. If a later step throws, the destructor body does not run, but the
// members are destroyed in reverse order of declaration, which still ends the engine before SDL.
WindowDriver::WindowDriver(WindowDef def) : def_(std::move(def)) {
  engine_ = std::make_unique<Engine>();
  if (def_.whileOpening) def_.whileOpening();
  sdl_ = std::make_unique<Sdl>();
  // Without a display SDL falls back to a driver that shows nothing; a window
  // nobody can see or close is an error unless that driver was asked for.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    throw std::runtime_error("no display to open a window on (set DISPLAY, or run headless)");
  }
  int height = def_.windowHeight;
  // Takes 90% of the first display's usable height, but never more than the reference height: 2400
  // usable gives 2160, cut to 1920 with the default size.
  if (height <= 0) {
    SDL_Rect usable{0, 0, def_.referenceWidth, def_.referenceHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    height = std::min(def_.referenceHeight, static_cast<int>(usable.h * 0.9f));
  }
  // Keeps the reference shape, rounding down: a height of 960 gives 960 * 1080 / 1920 = 540. The
  // minimum of 1 covers a very small height whose width would round to 0.
  int width = std::max(1, height * def_.referenceWidth / def_.referenceHeight);
  sdl_->window.reset(SDL_CreateWindow(def_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, SDL_WINDOW_RESIZABLE));
  if (!sdl_->window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  // SDL reads this hint when a renderer is created, so it is set before the render system receives
  // the window. Run does the pacing instead.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");

  // Screen reports the reference size, not the window's, so it matches the space that pointer
  // positions are mapped into.
  Screen::SetSize(def_.referenceWidth, def_.referenceHeight);
  RenderSystemDef renderDef{.width = def_.referenceWidth,
                            .height = def_.referenceHeight,
                            .screenshotFolder = def_.screenshotFolder};
  render_ = &engine_->AddSystem<RenderSystem>(renderDef, sdl_->window.get());
}

SDL_Window* WindowDriver::Window() const { return sdl_->window.get(); }

// The engine goes first because its render system still refers to the window that `sdl_` owns.
WindowDriver::~WindowDriver() {
  engine_.reset();
  sdl_.reset();
}

// The window size is read once and serves the whole batch of events. Mouse events carry window
// positions, while finger events carry fractions of the window, which is why those are multiplied
// by `ww` and `wh` before mapping.
void WindowDriver::PumpEvents() {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(sdl_->window.get(), &ww, &wh);
  const Vec2 windowSize{float(ww), float(wh)};
  const Vec2 reference{float(def_.referenceWidth), float(def_.referenceHeight)};
  auto map = [&](float x, float y) { return WindowToReference({x, y}, windowSize, reference); };

  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: engine_->RequestQuit(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: engine_->RequestQuit(); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: engine_->SetFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: engine_->SetFocus(false); break;
          case SDL_WINDOWEVENT_MINIMIZED:
            // `minimised_` pairs each pause with one resume. Shown and restored events also arrive
            // for a window that was not minimised, and those must not lift a pause set elsewhere.
            if (!minimised_) engine_->SetPaused(true);
            minimised_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            if (minimised_) engine_->SetPaused(false);
            minimised_ = false;
            break;
          default: break;
        }
        break;
      // Touches also arrive as synthetic mouse events; the finger events carry them.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          Input::PointerDown(map(float(e.button.x), float(e.button.y)));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          Input::PointerUp(map(float(e.button.x), float(e.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        // A scripted tap holds the pointer until the frame that sees it lift: the display's own
        // pointer entering the window, or moved by another window, would drag it off its target.
        if (e.motion.which != SDL_TOUCH_MOUSEID && !tapHoldsPointer_) {
          Input::PointerMove(map(float(e.motion.x), float(e.motion.y)));
        }
        break;
      // The first finger down is the pointer until it lifts.
      case SDL_FINGERDOWN:
        if (primaryFinger_ < 0) {
          primaryFinger_ = static_cast<long long>(e.tfinger.fingerId);
          Input::PointerDown(map(e.tfinger.x * ww, e.tfinger.y * wh));
        }
        break;
      case SDL_FINGERUP:
        // Only the finger that began the touch can end it. If a second finger is still down at
        // that point it does not take over; the next finger to land becomes the pointer.
        if (static_cast<long long>(e.tfinger.fingerId) == primaryFinger_) {
          primaryFinger_ = -1;
          Input::PointerUp(map(e.tfinger.x * ww, e.tfinger.y * wh));
        }
        break;
      case SDL_FINGERMOTION:
        if (static_cast<long long>(e.tfinger.fingerId) == primaryFinger_) {
          Input::PointerMove(map(e.tfinger.x * ww, e.tfinger.y * wh));
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key key;
        // Auto-repeat is dropped so that holding a key gives a single KeyDown. This `break` leaves
        // the outer switch, before the unset `key` could be used.
        if (e.key.repeat || !MapKey(e.key.keysym.sym, key)) break;
        if (e.type == SDL_KEYDOWN) {
          Input::KeyDown(key);
        } else {
          Input::KeyUp(key);
        }
        break;
      }
      default: break;
    }
  }
}

// Presses at once, so call it before Step, as `beforeFrame` does. The first Step runs a frame with
// the press and then lifts the pointer; the second runs a frame that sees the release and then
// lets window motion move the pointer again.
void WindowDriver::Tap(Vec2 referencePosition) {
  tapPosition_ = referencePosition;
  Input::PointerDown(referencePosition);
  tapReleasePending_ = true;
  tapHoldsPointer_ = true;
}

void WindowDriver::Step(float seconds) {
  PumpEvents();
  engine_->RunFrame(seconds);
  if (tapReleasePending_) {
    // Released after the frame rather than before it, so that press and release fall in different
    // frames. `tapHoldsPointer_` stays set here, since the next Step pumps events before the frame
    // that sees the release.
    Input::PointerUp(tapPosition_);
    tapReleasePending_ = false;
  } else {
    tapHoldsPointer_ = false;
  }
}

void WindowDriver::Run(const std::function<void()>& beforeFrame) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto deadline = last;
  while (!engine_->QuitRequested()) {
    // Read on every turn, so a changed target rate applies from the next frame. Zero or less means
    // no waiting at all.
    int fps = Time::TargetFrameRate();
    auto period = fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps))
                          : Clock::duration::zero();
    auto now = Clock::now();
    // Measured from loop start to loop start, so it includes the sleep and `beforeFrame`. When the
    // clock has not advanced, one nominal frame is passed instead, or 0 without a target rate.
    float elapsed = std::chrono::duration<float>(now - last).count();
    last = now;
    if (beforeFrame) beforeFrame();
    Step(elapsed > 0.f ? elapsed : (fps > 0 ? 1.f / fps : 0.f));
    if (period > Clock::duration::zero()) {
      // The deadline moves by whole periods, so a frame that overslept slightly is made up by a
      // shorter wait. At 50 fps the period is 20 ms: 5 ms behind is kept and caught up, 45 ms
      // behind is dropped.
      deadline += period;
      auto after = Clock::now();
      // After a stall, keep pace from now rather than racing to catch up.
      if (deadline < after - period) deadline = after;
      std::this_thread::sleep_until(deadline);
    }
  }
}

}  // namespace engine
