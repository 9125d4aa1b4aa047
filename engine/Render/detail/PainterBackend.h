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

namespace engine::detail {

// Draws the frame in software into a Raster, the same way with and without
// a window; with one, each frame is uploaded to a texture that is
// letterboxed into the window. Text is rendered by SDL_ttf into textures.
class PainterBackend {
 public:
  PainterBackend(int width, int height, SDL_Window* window);
  ~PainterBackend();
  PainterBackend(const PainterBackend&) = delete;
  PainterBackend& operator=(const PainterBackend&) = delete;

  int Width() const { return raster_.Width(); }
  int Height() const { return raster_.Height(); }

  void BeginFrame(Color clear, RenderStats* stats);
  void EndFrame();
  Image Capture() { return raster_.ToImage(); }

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
    Texture texture;
  };
  struct TextEntry {
    Texture texture;
    std::uint64_t lastUsed = 0;
  };
  const Texture* TextureFor(const Sprite& sprite);
  TTF_Font* FontFor(FontFace face, int pixelSize);
  const TextEntry* TextFor(std::string_view utf8, FontFace face, int pixelSize);
  void ApplyClip();

  Raster raster_;
  SDL_Window* window_;
  RendererPtr renderer_;  // presents the frame in the window
  TexturePtr frame_;      // the uploaded frame
  std::unordered_map<const Image*, TextureEntry> textures_;
  std::map<std::pair<int, int>, FontPtr> fonts_;
  std::unordered_map<std::string, TextEntry> texts_;
  std::uint64_t frameCount_ = 0;
  std::vector<Rect> clips_;
  RenderStats* stats_ = nullptr;
  bool ttfReady_ = false;
};

}  // namespace engine::detail
