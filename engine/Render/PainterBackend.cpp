#include "Render/detail/PainterBackend.h"

#include <SDL_image.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "Core/Log.h"

namespace engine::detail {
namespace {

constexpr const char* FontFolder = "/usr/share/fonts/truetype/dejavu/";
// Text textures not drawn for this many frames are dropped.
constexpr std::uint64_t TextCacheFrames = 300;

const char* FontFile(FontFace face) {
  switch (face) {
    case FontFace::Regular: return "DejaVuSans.ttf";
    case FontFace::Bold: return "DejaVuSans-Bold.ttf";
    case FontFace::Mono: return "DejaVuSansMono.ttf";
  }
  return "DejaVuSans.ttf";
}

SDL_Color ToSdl(Color c) {
  Color8 q = Color8::From(c);
  return {q.r, q.g, q.b, q.a};
}

int FontPixels(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

}  // namespace

SurfacePtr WrapImage(const Image& image) {
  // SDL only reads through this surface; the const_cast does not escape.
  auto* pixels = const_cast<std::uint8_t*>(image.Data());
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(pixels, image.Width(), image.Height(), 32, image.Pitch(),
                                                       SDL_PIXELFORMAT_RGBA32));
}

PainterBackend::PainterBackend(int width, int height, SDL_Window* window)
    : width_(width), height_(height), window_(window) {
  if (width <= 0 || height <= 0) throw std::runtime_error("render size must be positive");
  if (window_) {
    renderer_.reset(SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE));
    if (!renderer_) throw std::runtime_error(std::string("cannot create a window renderer: ") + SDL_GetError());
    target_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!target_) throw std::runtime_error(std::string("cannot create the frame texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(target_.get(), SDL_BLENDMODE_NONE);
  } else {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) throw std::runtime_error(std::string("cannot create the off-screen surface: ") + SDL_GetError());
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
  }
  SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
  if (TTF_Init() == 0) {
    ttfReady_ = true;
  } else {
    Log::Error(std::string("text rendering is unavailable: ") + TTF_GetError());
  }
}

PainterBackend::~PainterBackend() {
  texts_.clear();
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
  textures_.clear();
  target_.reset();
  renderer_.reset();
}

void PainterBackend::BeginFrame(Color clear, RenderStats* stats) {
  ++frame_;
  stats_ = stats;
  clips_.clear();
  if (target_) SDL_SetRenderTarget(renderer_.get(), target_.get());
  SDL_RenderSetClipRect(renderer_.get(), nullptr);
  Color8 c = Color8::From(clear.WithAlpha(1.f));
  SDL_SetRenderDrawColor(renderer_.get(), c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_.get());

  if (frame_ % 60 == 0) {
    std::erase_if(texts_, [this](const auto& e) { return frame_ - e.second.lastUsed > TextCacheFrames; });
    std::erase_if(textures_, [](const auto& e) { return e.second.image.expired(); });
  }
}

void PainterBackend::EndFrame() {
  Flush();
  SDL_RenderSetClipRect(renderer_.get(), nullptr);
  stats_ = nullptr;
  if (!window_) {
    SDL_RenderFlush(renderer_.get());
    return;
  }
  SDL_SetRenderTarget(renderer_.get(), nullptr);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &outW, &outH);
  Rect fit = FitInside(float(width_), float(height_), float(outW), float(outH));
  SDL_FRect dst{fit.x, fit.y, fit.w, fit.h};
  SDL_RenderCopyF(renderer_.get(), target_.get(), nullptr, &dst);
  SDL_RenderPresent(renderer_.get());
}

Image PainterBackend::Capture() const {
  Image image(width_, height_);
  if (target_) SDL_SetRenderTarget(renderer_.get(), target_.get());
  if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.Data(), image.Pitch()) != 0) {
    Log::Error(std::string("cannot read the frame back: ") + SDL_GetError());
  }
  if (target_) SDL_SetRenderTarget(renderer_.get(), nullptr);
  // The frame is opaque; read-back alpha depends on the back end.
  auto* p = image.Data();
  for (int i = 0; i < width_ * height_; ++i) p[i * 4 + 3] = 255;
  return image;
}

SDL_Texture* PainterBackend::TextureFor(const Sprite& sprite) {
  const Image* key = sprite.image.get();
  if (!key) return nullptr;
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    auto alive = it->second.image.lock();
    if (alive.get() == key) return it->second.texture.get();
    textures_.erase(it);
  }
  SurfacePtr surface = WrapImage(*sprite.image);
  if (!surface) {
    Log::Error("cannot wrap the image of sprite '" + sprite.name + "': " + SDL_GetError());
    return nullptr;
  }
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_.get(), surface.get()));
  if (!texture) {
    Log::Error("cannot make a texture for sprite '" + sprite.name + "': " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  SDL_Texture* raw = texture.get();
  textures_[key] = TextureEntry{sprite.image, std::move(texture)};
  return raw;
}

void PainterBackend::AddQuad(const Sprite* sprite, const std::array<Vec2, 4>& corners, Color color, Flip flip,
                             Rect uv) {
  if (color.a <= 0.f || CurrentClip().Empty()) return;
  SDL_Texture* texture = nullptr;
  float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
  if (sprite) {
    texture = TextureFor(*sprite);
    if (!texture) return;
    float iw = float(sprite->image->Width()), ih = float(sprite->image->Height());
    const Rect& r = sprite->rect;
    u0 = (r.x + uv.x * r.w) / iw;
    u1 = (r.x + (uv.x + uv.w) * r.w) / iw;
    v0 = (r.y + uv.y * r.h) / ih;
    v1 = (r.y + (uv.y + uv.h) * r.h) / ih;
  }
  if (FlipsX(flip)) std::swap(u0, u1);
  if (FlipsY(flip)) std::swap(v0, v1);
  if (texture != batchTexture_) {
    Flush();
    batchTexture_ = texture;
  }
  SDL_Color c = ToSdl(color);
  int base = static_cast<int>(vertices_.size());
  const std::array<SDL_FPoint, 4> tex{SDL_FPoint{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  for (int i = 0; i < 4; ++i) vertices_.push_back(SDL_Vertex{{corners[i].x, corners[i].y}, c, tex[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  if (stats_) ++stats_->quads;
}

void PainterBackend::AddTriangles(const Sprite* sprite, std::span<const PaintVertex> vertices, Color color) {
  if (color.a <= 0.f || CurrentClip().Empty() || vertices.size() < 3) return;
  SDL_Texture* texture = nullptr;
  Rect region{0.f, 0.f, 1.f, 1.f};  // the sprite's part of its image, normalised
  if (sprite) {
    texture = TextureFor(*sprite);
    if (!texture) return;
    float iw = float(sprite->image->Width()), ih = float(sprite->image->Height());
    region = {sprite->rect.x / iw, sprite->rect.y / ih, sprite->rect.w / iw, sprite->rect.h / ih};
  }
  if (texture != batchTexture_) {
    Flush();
    batchTexture_ = texture;
  }
  SDL_Color c = ToSdl(color);
  int base = static_cast<int>(vertices_.size());
  std::size_t count = vertices.size() - vertices.size() % 3;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& v = vertices[i];
    SDL_FPoint tex{region.x + v.uv.x * region.w, region.y + v.uv.y * region.h};
    vertices_.push_back(SDL_Vertex{{v.position.x, v.position.y}, c, tex});
    indices_.push_back(base + static_cast<int>(i));
  }
  if (stats_) ++stats_->quads;
}

void PainterBackend::Flush() {
  if (vertices_.empty()) return;
  SDL_RenderGeometry(renderer_.get(), batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
  if (stats_) ++stats_->batches;
  vertices_.clear();
  indices_.clear();
}

void PainterBackend::ApplyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    return;
  }
  const Rect& r = clips_.back();
  int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
  SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(renderer_.get(), &clip);
}

void PainterBackend::PushClip(Rect rect) {
  Flush();
  clips_.push_back(CurrentClip().Intersect(rect));
  ApplyClip();
}

void PainterBackend::PopClip() {
  if (clips_.empty()) {
    ReportProgrammerError("PopClip without a matching PushClip");
    return;
  }
  Flush();
  clips_.pop_back();
  ApplyClip();
}

TTF_Font* PainterBackend::FontFor(FontFace face, int pixelSize) {
  if (!ttfReady_) return nullptr;
  auto key = std::make_pair(static_cast<int>(face), pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  std::string path = std::string(FontFolder) + FontFile(face);
  FontPtr font(TTF_OpenFont(path.c_str(), pixelSize));
  if (!font) Log::Error("cannot open font " + path + ": " + TTF_GetError());
  TTF_Font* raw = font.get();
  fonts_[key] = std::move(font);  // a failed open is remembered so it is reported once
  return raw;
}

const PainterBackend::TextEntry* PainterBackend::TextFor(std::string_view utf8, FontFace face, int pixelSize) {
  std::string key = std::to_string(static_cast<int>(face)) + ":" + std::to_string(pixelSize) + ":";
  key.append(utf8);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TTF_Font* font = FontFor(face, pixelSize);
    if (!font) return nullptr;
    std::string text(utf8);
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) {
      Log::Error(std::string("cannot render text: ") + TTF_GetError());
      return nullptr;
    }
    TextEntry entry;
    entry.texture.reset(SDL_CreateTextureFromSurface(renderer_.get(), surface.get()));
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    entry.width = surface->w;
    entry.height = surface->h;
    it = texts_.emplace(std::move(key), std::move(entry)).first;
  }
  it->second.lastUsed = frame_;
  return &it->second;
}

Vec2 PainterBackend::MeasureText(std::string_view utf8, const TextStyle& style) {
  TTF_Font* font = FontFor(style.face, FontPixels(style.size));
  if (!font || utf8.empty()) return {0.f, font ? float(TTF_FontHeight(font)) : 0.f};
  std::string text(utf8);
  int w = 0, h = 0;
  TTF_SizeUTF8(font, text.c_str(), &w, &h);
  return {float(w), float(h)};
}

float PainterBackend::LineHeight(const TextStyle& style) {
  TTF_Font* font = FontFor(style.face, FontPixels(style.size));
  return font ? float(TTF_FontLineSkip(font)) : 0.f;
}

void PainterBackend::DrawText(std::string_view utf8, Vec2 topLeft, const TextStyle& style) {
  if (utf8.empty() || style.color.a <= 0.f || CurrentClip().Empty()) return;
  const TextEntry* text = TextFor(utf8, style.face, FontPixels(style.size));
  if (!text) return;
  if (text->texture.get() != batchTexture_) {
    Flush();
    batchTexture_ = text->texture.get();
  }
  // Whole pixels keep glyphs crisp.
  float x = std::round(topLeft.x), y = std::round(topLeft.y);
  float w = float(text->width), h = float(text->height);
  SDL_Color c = ToSdl(style.color);
  int base = static_cast<int>(vertices_.size());
  vertices_.push_back(SDL_Vertex{{x, y}, c, {0.f, 0.f}});
  vertices_.push_back(SDL_Vertex{{x + w, y}, c, {1.f, 0.f}});
  vertices_.push_back(SDL_Vertex{{x + w, y + h}, c, {1.f, 1.f}});
  vertices_.push_back(SDL_Vertex{{x, y + h}, c, {0.f, 1.f}});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  if (stats_) ++stats_->quads;
}

}  // namespace engine::detail

namespace engine {

int Painter::Width() const { return backend_.Width(); }
int Painter::Height() const { return backend_.Height(); }

void Painter::DrawQuad(const QuadDef& quad) {
  Rect dest = quad.dest;
  Rect uv = quad.uv;
  float fill = std::clamp(quad.fill, 0.f, 1.f);
  if (fill <= 0.f) return;
  if (fill < 1.f) {
    // Keep the part of the quad (and of its texture) next to the fill origin.
    switch (quad.fillOrigin) {
      case FillOrigin::Left: dest.w *= fill; uv.w *= fill; break;
      case FillOrigin::Right:
        dest.x += dest.w * (1.f - fill); dest.w *= fill;
        uv.x += uv.w * (1.f - fill); uv.w *= fill;
        break;
      case FillOrigin::Top: dest.h *= fill; uv.h *= fill; break;
      case FillOrigin::Bottom:
        dest.y += dest.h * (1.f - fill); dest.h *= fill;
        uv.y += uv.h * (1.f - fill); uv.h *= fill;
        break;
    }
  }
  std::array<Vec2, 4> corners{Vec2{dest.x, dest.y}, {dest.x + dest.w, dest.y}, {dest.x + dest.w, dest.y + dest.h},
                              {dest.x, dest.y + dest.h}};
  if (quad.rotation != 0.f) {
    Vec2 centre{quad.dest.x + quad.dest.w * 0.5f, quad.dest.y + quad.dest.h * 0.5f};
    // Screen y points down, so a counter-clockwise turn is a negative one here.
    for (auto& c : corners) c = centre + (c - centre).Rotated(-quad.rotation);
  }
  backend_.AddQuad(quad.sprite, corners, quad.color, quad.flip, uv);
}

void Painter::FillRect(Rect rect, Color color) { DrawQuad(QuadDef{.dest = rect, .color = color}); }

void Painter::DrawCorners(const Sprite* sprite, const std::array<Vec2, 4>& corners, Color color, Flip flip, Rect uv) {
  backend_.AddQuad(sprite, corners, color, flip, uv);
}

void Painter::DrawTriangles(const Sprite* sprite, std::span<const PaintVertex> vertices, Color color) {
  backend_.AddTriangles(sprite, vertices, color);
}

void Painter::PushClip(Rect rect) { backend_.PushClip(rect); }
void Painter::PopClip() { backend_.PopClip(); }
Rect Painter::CurrentClip() const { return backend_.CurrentClip(); }
Vec2 Painter::MeasureText(std::string_view utf8, const TextStyle& style) { return backend_.MeasureText(utf8, style); }
float Painter::LineHeight(const TextStyle& style) { return backend_.LineHeight(style); }
void Painter::DrawText(std::string_view utf8, Vec2 topLeft, const TextStyle& style) {
  backend_.DrawText(utf8, topLeft, style);
}

}  // namespace engine
