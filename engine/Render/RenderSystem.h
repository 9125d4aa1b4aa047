#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/App/Engine.h"
#include "engine/Render/Image.h"
#include "engine/Render/Painter.h"

struct SDL_Window;

namespace engine {

// Drawing that is not a component (debug overlays, tools), in screen pixels,
// placed among the renderers by sorting layer and order.
struct ScreenPassDef {
  std::string sortingLayer = "UI";
  int sortingOrder = 0;
  std::function<void(Painter&)> draw{};
};

struct RenderStats {
  int renderers = 0;  // renderers drawn, screen passes included
  int quads = 0;      // quads, triangle lists and text runs painted
};

struct RenderSystemDef {
  // The reference size that cameras and canvases lay out in; 0 takes the
  // Screen size when the system is made.
  int width = 0;
  int height = 0;
  // The size the frame is drawn at off-screen (a smaller preview); 0 is the
  // reference size. In a window the frame takes the window's size.
  int frameWidth = 0;
  int frameHeight = 0;
  // Where F12 screenshots go; empty means DataFolder()/screenshots.
  std::filesystem::path screenshotFolder{};
};

namespace detail {
class PainterBackend;
}

// Draws every frame in the engine's Render step: the main camera's background,
// the renderers in sorting order, then presents. Without a window it draws
// into an off-screen surface, so a frame can be read back or saved as a PNG.
// Everything is placed in reference pixels; the frame is drawn at the size
// it is shown at (the window's, letterboxed), each coordinate scaled.
class RenderSystem : public FrameSystem {
 public:
  // An off-screen renderer.
  explicit RenderSystem(RenderSystemDef def = {});
  // A renderer into a window (the WindowDriver makes this one).
  RenderSystem(RenderSystemDef def, SDL_Window* window);
  ~RenderSystem() override;

  // The engine's render system, or null when it has none.
  static RenderSystem* Find();

  // The reference size.
  int Width() const;
  int Height() const;
  // The size the frame is drawn at: the reference size off-screen unless
  // asked otherwise, in a window the letterboxed window size.
  int FrameWidth() const;
  int FrameHeight() const;
  // The window's SDL renderer ("software", "opengl", ...); empty off-screen.
  std::string WindowRenderer() const;

  int AddScreenPass(ScreenPassDef pass);
  void RemoveScreenPass(int id);

  // The last drawn frame at the size it was drawn at (FrameWidth x FrameHeight).
  Image Capture() const;
  Color8 ReadPixel(int x, int y) const;
  // Throws std::runtime_error when the file cannot be written.
  void SaveScreenshot(const std::filesystem::path& file) const;
  // Saves into the screenshot folder under a fresh name and returns the path.
  std::filesystem::path SaveScreenshot() const;

  const RenderStats& LastFrameStats() const { return stats_; }

  // Draws a frame now (the engine's Render step calls it).
  void DrawFrame();
  void Render() override;

 private:
  // Frames between two looks at what a cover hides.
  static constexpr int LookBehindCoverFrames = 60;

  void ReportFirstFrame();
  bool firstFrameReported_ = false;
  std::optional<std::string> reportFirstFrameOf_;  // the setting, read on the first frame
  int lookBehindCoverIn_ = 1;
  RenderSystemDef def_;
  std::unique_ptr<detail::PainterBackend> backend_;
  struct Pass {
    int id;
    int layerIndex;
    ScreenPassDef def;
  };
  std::vector<Pass> passes_;
  int nextPassId_ = 1;
  RenderStats stats_;
};

}  // namespace engine
