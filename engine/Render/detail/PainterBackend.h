#pragma once
#include <SDL.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Render/Painter.h"
#include "Render/RenderSystem.h"
#include "Render/detail/SdlHandles.h"

namespace engine::detail {

// The SDL side of drawing: one SDL_Renderer drawing either into an
// off-screen surface or into a target texture that is letterboxed into a
// window. Quads are batched into SDL_RenderGeometry calls per texture.
class PainterBackend {
 public:
  PainterBackend(int width, int height, SDL_Window* window);
  ~PainterBackend();
  PainterBackend(const PainterBackend&) = delete;
  PainterBackend& operator=(const PainterBackend&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  void BeginFrame(Color clear, RenderStats* stats);
  void EndFrame();
  Image Capture() const;

  void AddQuad(const Sprite* sprite, const std::array<Vec2, 4>& corners, Color color, Flip flip, Rect uv);
  void AddTriangles(const Sprite* sprite, std::span<const PaintVertex> vertices, Color color);
  void PushClip(Rect rect);
  void PopClip();
  Rect CurrentClip() const { return clips_.empty() ? Rect{0.f, 0.f, float(width_), float(height_)} : clips_.back(); }

  Vec2 MeasureText(std::string_view utf8, const TextStyle& style);
  float LineHeight(const TextStyle& style);
  void DrawText(std::string_view utf8, Vec2 topLeft, const TextStyle& style);

 private:
  struct TextureEntry {
    std::weak_ptr<const Image> image;
    TexturePtr texture;
  };
  struct TextEntry {
    TexturePtr texture;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
  };
  SDL_Texture* TextureFor(const Sprite& sprite);
  TTF_Font* FontFor(FontFace face, int pixelSize);
  const TextEntry* TextFor(std::string_view utf8, FontFace face, int pixelSize);
  void Flush();
  void ApplyClip();

  int width_;
  int height_;
  SDL_Window* window_;
  SurfacePtr surface_;  // off-screen frame
  RendererPtr renderer_;
  TexturePtr target_;  // windowed frame at the reference size
  std::unordered_map<const Image*, TextureEntry> textures_;
  std::map<std::pair<int, int>, FontPtr> fonts_;
  std::unordered_map<std::string, TextEntry> texts_;
  std::uint64_t frame_ = 0;
  std::vector<Rect> clips_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  RenderStats* stats_ = nullptr;
  bool ttfReady_ = false;
};

}  // namespace engine::detail
