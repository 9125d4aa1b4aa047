#pragma once
#include <SDL.h>

#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Render/Painter.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Render/detail/Raster.h"
#include "engine/Render/detail/SdlHandles.h"
#include "engine/Render/detail/WindowPresenter.h"

namespace engine::detail {

// Draws the frame in software into a Raster. Callers give reference pixels;
// the frame may be drawn at another size (the window's), each coordinate
// scaled on the way in, sprites sampled from the averaged level nearest to
// one texel a pixel and text rendered at the scaled font size, so the frame
// looks as if drawn at that size. With a window, the frame is drawn at the
// size it shows at and presented without scaling. Text is rendered by SDL_ttf.
class PainterBackend {
 public:
  // `width` x `height` reference pixels, drawn at `frameWidth` x `frameHeight`
  // (0 for the reference size); a window sets the frame size itself.
  PainterBackend(int width, int height, SDL_Window* window, int frameWidth = 0, int frameHeight = 0);
  ~PainterBackend();
  PainterBackend(const PainterBackend&) = delete;
  PainterBackend& operator=(const PainterBackend&) = delete;

  // The reference size.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The size the frame is drawn at.
  int FrameWidth() const { return raster_.Width(); }
  int FrameHeight() const { return raster_.Height(); }
  // The window's renderer, or empty off-screen.
  std::string RendererName() const;

  void BeginFrame(Color clear, RenderStats* stats);
  void EndFrame();
  Image Capture() { return raster_.ToImage(); }

  // While discarding, drawing calls do nothing (measuring text still works):
  // for walking what a frame would draw without drawing it.
  void SetDiscarding(bool discarding) { discarding_ = discarding; }

  void AddQuad(const Sprite* sprite, const std::array<Vec2, 4>& corners, Color color, Flip flip, Rect uv);
  void AddTriangles(const Sprite* sprite, std::span<const PaintVertex> vertices, Color color);
  void PushClip(Rect rect);
  void PopClip();
  Rect CurrentClip() const {
    return clips_.empty() ? Rect{0.f, 0.f, float(Width()), float(Height())} : clips_.back();
  }

  Vec2 MeasureText(std::string_view utf8, const TextStyle& style);
  float LineHeight(const TextStyle& style);
  void DrawText(std::string_view utf8, Vec2 topLeft, const TextStyle& style);

 private:
  struct TextureEntry {
    std::weak_ptr<const Image> image;
    std::vector<std::unique_ptr<Texture>> levels;  // made when first drawn at that level
  };
  struct TextEntry {
    Texture texture;
    std::uint64_t lastUsed = 0;
  };
  // The texture of the level that maps a region of `texelArea` texels onto
  // `pixelArea` frame pixels nearest to one to one; `level` receives it.
  const Texture* TextureFor(const Sprite& sprite, float texelArea, float pixelArea, int& level);
  TTF_Font* FontFor(FontFace face, int pixelSize);
  const TextEntry* TextFor(std::string_view utf8, FontFace face, int pixelSize);
  void ApplyClip();
  void SetFrameSize(int width, int height);
  // Sizes the frame to fit the window, pixel for pixel; false without a
  // window or with nothing of it to show in (minimised).
  bool FitWindow();
  Vec2 ToFrame(Vec2 p) const { return p.Scaled(scale_); }

  int width_;
  int height_;
  Raster raster_;
  Vec2 scale_{1.f, 1.f};  // frame pixels per reference pixel
  std::unique_ptr<WindowPresenter> window_;
  Rect placement_{};  // where the frame shows in the window
  std::unordered_map<const Image*, TextureEntry> textures_;
  std::map<std::pair<int, int>, FontPtr> fonts_;
  std::unordered_map<std::string, TextEntry> texts_;
  std::uint64_t frameCount_ = 0;
  std::vector<Rect> clips_;
  RenderStats* stats_ = nullptr;
  bool ttfReady_ = false;
  bool discarding_ = false;
};

}  // namespace engine::detail
