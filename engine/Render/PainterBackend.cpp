/*
 * Turns the painter's calls, given in reference pixels, into polygons in the frame's own pixels,
 * which a software raster queues until it is finished. A frame runs from BeginFrame, which fits
 * the raster to the window and resets the clip, through the draw calls to EndFrame, which finishes
 * the raster and presents it. Queued polygons point at cached textures rather than copy them, so a
 * texture may be dropped only once no pending polygon uses it. Image textures are kept by image
 * address and mip level, text textures by face, pixel size and string. Painter is a thin front
 * over this; its own work is to trim and rotate quads before they become four corners.
 */
#include "engine/Render/detail/PainterBackend.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/Core/Log.h"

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
  // Reached only by a value outside the enum; the regular face stands in.
  return "DejaVuSans.ttf";
}

// Rounds to the nearest whole pixel and never goes below 1: 26.67 gives 27, and 0.3 gives 1 rather
// than 0.
int FontPixels(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

// Twice the signed area of the triangle spanned by a and b.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// A quad maps its texture affinely only when it is a parallelogram.
bool IsParallelogram(const std::array<Vec2, 4>& c) {
  // In a parallelogram both diagonals share a midpoint, so opposite corners have equal sums. For
  // (0,0), (10,0), (12,5), (2,5) both sums are (12,5) and d is zero. The tolerance of a hundredth
  // of a pixel absorbs rounding from rotation and scaling.
  Vec2 d = (c[0] + c[2]) - (c[1] + c[3]);
  return std::abs(d.x) < 0.01f && std::abs(d.y) < 0.01f;
}

}  // namespace

// The surface borrows the image's pixels and copies nothing, so the image must outlive it and must
// not be resized meanwhile.
SurfacePtr WrapImage(const Image& image) {
  // SDL only reads through this surface; the const_cast does not escape.
  auto* pixels = const_cast<std::uint8_t*>(image.Data());
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(pixels, image.Width(), image.Height(), 32, image.Pitch(),
                                                       SDL_PIXELFORMAT_RGBA32));
}

PainterBackend::PainterBackend(int width, int height, SDL_Window* window, int frameWidth, int frameHeight)
    : width_(width), height_(height), raster_(1, 1) {
  // Checked before any SetFrameSize, which divides by both values.
  if (width <= 0 || height <= 0) throw std::runtime_error("render size must be positive");
  scale_ = {0.f, 0.f};  // the first SetFrameSize always makes the raster
  if (window) window_ = std::make_unique<WindowPresenter>(window);
  // Without a window, or with one that has no usable area yet, the frame takes the size asked for,
  // and the reference size for a dimension that is not positive.
  if (!FitWindow()) SetFrameSize(frameWidth > 0 ? frameWidth : width, frameHeight > 0 ? frameHeight : height);
  if (TTF_Init() == 0) {
    ttfReady_ = true;
  } else {
    // Not fatal: FontFor then returns null, so text measures as zero and draws nothing while
    // everything else still works.
    Log::Error(std::string("text rendering is unavailable: ") + TTF_GetError());
  }
}

PainterBackend::~PainterBackend() {
  // Fonts must be closed before TTF_Quit shuts the library they belong to, hence the explicit
  // clears here instead of leaving them to the members' destructors.
  texts_.clear();
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
  window_.reset();
}

std::string PainterBackend::RendererName() const { return window_ ? window_->RendererName() : std::string(); }

// The scale leads from reference to frame pixels: a 1920 x 1080 reference in a 1280 x 720 frame
// gives 2/3 on both axes. A change replaces the raster, which loses pending polygons and the clip,
// so call it between frames and apply the clip again afterwards, as BeginFrame does.
void PainterBackend::SetFrameSize(int width, int height) {
  Vec2 scale{float(width) / float(width_), float(height) / float(height_)};
  if (scale.x == scale_.x && scale.y == scale_.y) return;
  raster_ = Raster(width, height);
  scale_ = scale;
}

bool PainterBackend::FitWindow() {
  if (!window_) return false;
  SDL_Point out = window_->OutputSize();
  Rect placement = FitInsidePixels(float(width_), float(height_), float(out.x), float(out.y));
  // Leaves placement and raster untouched, so the last good size stays in use.
  if (placement.Empty()) return false;
  placement_ = placement;
  SetFrameSize(static_cast<int>(placement.w), static_cast<int>(placement.h));
  return true;
}

void PainterBackend::BeginFrame(Color clear, RenderStats* stats) {
  ++frameCount_;
  // Borrowed until EndFrame clears it; draw calls count into it only when it is set.
  stats_ = stats;
  // A resized window gets a frame of its new size; a minimised one keeps the old.
  FitWindow();
  clips_.clear();
  // Needed even with no clip pushed: the raster still holds the last frame's clip, or a fresh one
  // if FitWindow replaced it.
  ApplyClip();
  raster_.Clear(Color8::From(clear.WithAlpha(1.f)));
  // The sweep comes after Clear, which empties the pending list, so no queued polygon can point at
  // a texture dropped here. It runs every 60 frames, so text last drawn in frame 100 survives the
  // sweep at 360 (260 frames old) and goes at 420 (320 frames old).
  if (frameCount_ % 60 == 0) {
    std::erase_if(texts_, [this](const auto& e) { return frameCount_ - e.second.lastUsed > TextCacheFrames; });
    std::erase_if(textures_, [](const auto& e) { return e.second.image.expired(); });
  }
}

void PainterBackend::EndFrame() {
  stats_ = nullptr;
  raster_.Finish();  // headless frames are drawn too, for whoever reads them later
  if (window_) window_->Present(raster_.Pixels(), FrameWidth(), FrameHeight(), placement_);
}

// Finds or builds the texture of the sprite's whole image at the mip level that suits its size on
// screen. Coordinates into the result are in texels of that level, so callers must divide theirs
// by 2 to the power of `level`. Returns null when the sprite has no image.
const Texture* PainterBackend::TextureFor(const Sprite& sprite, float texelArea, float pixelArea, int& level) {
  const Image* key = sprite.image.get();
  if (!key) return nullptr;
  auto it = textures_.find(key);
  if (it != textures_.end() && it->second.image.lock().get() != key) {
    // A new image at a freed one's address: what is pending may still use the old texture.
    raster_.Finish();
    textures_.erase(it);
    it = textures_.end();
  }
  if (it == textures_.end()) it = textures_.emplace(key, TextureEntry{sprite.image, {}}).first;
  // The root of the area ratio is the shrink along one side: 400 x 400 texels on 100 x 100 pixels
  // give sqrt(16) = 4, which is level 2 if the image is large enough. A shape without area falls
  // back to the full-size level.
  const float texelsPerPixel = pixelArea > 0.f ? std::sqrt(texelArea / pixelArea) : 1.f;
  level = Texture::LevelFor(texelsPerPixel, *key);
  auto& levels = it->second.levels;
  if (levels.size() <= static_cast<std::size_t>(level)) levels.resize(level + 1);
  // Levels are built on first use, and skipped ones stay null. Each is held by pointer, so growing
  // the vector does not move a texture that a pending polygon refers to.
  if (!levels[level]) levels[level] = std::make_unique<Texture>(Texture::FromImage(*key, level));
  return levels[level].get();
}

void PainterBackend::AddQuad(const Sprite* sprite, const std::array<Vec2, 4>& corners, Color color, Flip flip,
                             Rect uv) {
  // Leaves before any texture is looked up or built for something that would not show.
  if (color.a <= 0.f || CurrentClip().Empty() || discarding_) return;
  std::array<Vec2, 4> c;
  for (int i = 0; i < 4; ++i) c[i] = ToFrame(corners[i]);
  const Texture* texture = nullptr;
  Rect region{};
  float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;
  if (sprite) {
    const Rect& r = sprite->rect;
    // Maps the normalised part to texels of the image: with a sprite at x = 64, 32 wide, a uv from
    // 0.25 to 0.75 becomes 72 to 88.
    u0 = r.x + uv.x * r.w;
    u1 = r.x + (uv.x + uv.w) * r.w;
    v0 = r.y + uv.y * r.h;
    v1 = r.y + (uv.y + uv.h) * r.h;
    int level = 0;
    // Both areas are those of full parallelograms, so their ratio is consistent. The cross product
    // also holds for rotated quads.
    texture = TextureFor(*sprite, std::abs((u1 - u0) * (v1 - v0)), std::abs(Cross(c[1] - c[0], c[3] - c[0])), level);
    if (!texture) return;
    const float shrink = 1.f / float(1 << level);
    // The region stays the whole sprite even when uv picks a part; the raster clamps sampling to
    // it, so neighbours in the same image do not bleed in.
    region = {r.x * shrink, r.y * shrink, r.w * shrink, r.h * shrink};
    u0 *= shrink, u1 *= shrink, v0 *= shrink, v1 *= shrink;
    // Flipping swaps texture coordinates only, so the corners keep their order and the region
    // stays unflipped.
    if (FlipsX(flip)) std::swap(u0, u1);
    if (FlipsY(flip)) std::swap(v0, v1);
  }
  const RasterVertex v[4] = {{c[0].x, c[0].y, u0, v0},
                             {c[1].x, c[1].y, u1, v0},
                             {c[2].x, c[2].y, u1, v1},
                             {c[3].x, c[3].y, u0, v1}};
  // The raster derives its texture mapping from three corners, which fits the fourth only in a
  // parallelogram. Other shapes are split along the diagonal from corner 0 to corner 2, each half
  // with its own mapping. A plain colour has no mapping to get wrong and goes in whole.
  if (!texture || IsParallelogram(c)) {
    raster_.FillConvex(v, 4, texture, color, region);
  } else {
    const RasterVertex a[3] = {v[0], v[1], v[2]}, b[3] = {v[0], v[2], v[3]};
    raster_.FillConvex(a, 3, texture, color, region);
    raster_.FillConvex(b, 3, texture, color, region);
  }
  if (stats_) ++stats_->quads;
}

void PainterBackend::AddTriangles(const Sprite* sprite, std::span<const PaintVertex> vertices, Color color) {
  if (color.a <= 0.f || CurrentClip().Empty() || discarding_ || vertices.size() < 3) return;
  // Leftover vertices that do not make a triangle are ignored: 7 vertices draw 2 triangles.
  const std::size_t count = vertices.size() / 3 * 3;
  std::vector<Vec2> positions(count);
  for (std::size_t i = 0; i < count; ++i) positions[i] = ToFrame(vertices[i].position);
  const Texture* texture = nullptr;
  Rect region{};
  if (sprite) {
    // One level for the whole shape, chosen by its area, so no seam shows between its triangles.
    const Rect& r = sprite->rect;
    float texelArea = 0.f, pixelArea = 0.f;
    for (std::size_t i = 0; i < count; i += 3) {
      pixelArea += std::abs(Cross(positions[i + 1] - positions[i], positions[i + 2] - positions[i]));
      Vec2 a = vertices[i + 1].uv - vertices[i].uv, b = vertices[i + 2].uv - vertices[i].uv;
      // Both sums hold twice the triangles' areas, and the factor cancels in TextureFor's ratio.
      // The uv area is normalised, so the sprite's size turns it into texels.
      texelArea += std::abs(Cross(a, b)) * r.w * r.h;
    }
    int level = 0;
    texture = TextureFor(*sprite, texelArea, pixelArea, level);
    if (!texture) return;
    const float shrink = 1.f / float(1 << level);
    region = {r.x * shrink, r.y * shrink, r.w * shrink, r.h * shrink};
  }
  for (std::size_t i = 0; i < count; i += 3) {
    RasterVertex tri[3];
    for (std::size_t k = 0; k < 3; ++k) {
      const auto& pv = vertices[i + k];
      // Uses the region already scaled to the level, so normalised uv needs no further shrinking.
      // Without a sprite the region is zero and the coordinates go unused.
      tri[k] = {positions[i + k].x, positions[i + k].y, region.x + pv.uv.x * region.w, region.y + pv.uv.y * region.h};
    }
    raster_.FillConvex(tri, 3, texture, color, region);
  }
  // Counts once per call, however many triangles it holds.
  if (stats_) ++stats_->quads;
}

void PainterBackend::ApplyClip() {
  Rect r = CurrentClip();
  Vec2 lo = ToFrame({r.x, r.y}), hi = ToFrame({r.x + r.w, r.y + r.h});
  // Rounded outwards, so a pixel the clip only partly covers can still be drawn.
  raster_.SetClip(static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)),
                  static_cast<int>(std::ceil(hi.x)), static_cast<int>(std::ceil(hi.y)));
  // Rounding outwards would reopen an empty clip: zero width at x = 10.5 becomes 10 to 11, a whole
  // column. The raster is therefore closed explicitly.
  if (r.Empty()) raster_.SetClip(0, 0, 0, 0);
}

void PainterBackend::PushClip(Rect rect) {
  // Stores the intersection, so a nested clip can only narrow the area and a pop restores the
  // outer one without recomputing it. Polygons already queued carry their own copy of the clip and
  // are not affected.
  clips_.push_back(CurrentClip().Intersect(rect));
  ApplyClip();
}

void PainterBackend::PopClip() {
  if (clips_.empty()) {
    // Popping an empty vector is undefined, so an unbalanced call is reported and leaves the clip
    // as it is.
    ReportProgrammerError("PopClip without a matching PushClip");
    return;
  }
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

// Returns the cached texture of one line, rendering it on first use, or null if the font or the
// rendering fails. Marking it as used in this frame keeps it from the sweep in BeginFrame.
const PainterBackend::TextEntry* PainterBackend::TextFor(std::string_view utf8, FontFace face, int pixelSize) {
  // Bold "Hi" at 40 pixels has the key "1:40:Hi". The numbers come first and end in a colon, so
  // text with digits or colons cannot collide with another size or face.
  std::string key = std::to_string(static_cast<int>(face)) + ":" + std::to_string(pixelSize) + ":";
  key.append(utf8);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TTF_Font* font = FontFor(face, pixelSize);
    if (!font) return nullptr;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string text(utf8);
    // Rendered in white so that the colour can be applied as a tint when drawing; one texture then
    // serves all colours of the same text.
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    Image image = rendered ? ImageFromSurface(*rendered) : Image();
    if (image.Empty()) {
      Log::Error(std::string("cannot render text: ") + TTF_GetError());
      return nullptr;
    }
    it = texts_.emplace(std::move(key), TextEntry{Texture::FromImage(image), 0}).first;
  }
  it->second.lastUsed = frameCount_;
  return &it->second;
}

// Measures at the unscaled font size, so the result is in reference pixels and layout does not
// depend on the window's size.
Vec2 PainterBackend::MeasureText(std::string_view utf8, const TextStyle& style) {
  TTF_Font* font = FontFor(style.face, FontPixels(style.size));
  // Empty text still has the font's height, so an empty line keeps its place in a layout.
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
  if (utf8.empty() || style.color.a <= 0.f || CurrentClip().Empty() || discarding_) return;
  // Laid out in reference pixels, rendered at the frame's font size, so
  // glyphs stay sharp in a smaller frame.
  const TextEntry* text = TextFor(utf8, style.face, FontPixels(style.size * scale_.y));
  if (!text) return;
  // Whole pixels keep glyphs crisp.
  Vec2 at = ToFrame(topLeft);
  float x = std::round(at.x), y = std::round(at.y);
  float w = float(text->texture.width), h = float(text->texture.height);
  // The quad is exactly as large as the texture, so each texel falls on one pixel without
  // resampling.
  const RasterVertex v[4] = {{x, y, 0.f, 0.f}, {x + w, y, w, 0.f}, {x + w, y + h, w, h}, {x, y + h, 0.f, h}};
  raster_.FillConvex(v, 4, &text->texture, style.color, Rect{0.f, 0.f, w, h});
  if (stats_) ++stats_->quads;
}

}  // namespace engine::detail

namespace engine {

int Painter::Width() const { return backend_.Width(); }
int Painter::Height() const { return backend_.Height(); }

void Painter::DrawQuad(const QuadDef& quad) {
  Rect dest = quad.dest;
  Rect uv = quad.uv;
  // Out-of-range values are clamped, so 1.2 draws the full quad and a negative value draws
  // nothing.
  float fill = std::clamp(quad.fill, 0.f, 1.f);
  if (fill <= 0.f) return;
  if (fill < 1.f) {
    // Keep the part of the quad (and of its texture) next to the fill origin.
    switch (quad.fillOrigin) {
      case FillOrigin::Left: dest.w *= fill; uv.w *= fill; break;
      case FillOrigin::Right:
        // The far edge stays put: x = 100, w = 200 and fill 0.25 give x = 250, w = 50, with uv
        // from 0.75 to 1. Moving x must come before shrinking w, since it uses the full width.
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
  // Top-left, top-right, bottom-right, bottom-left: AddQuad assigns the texture corners in this
  // order.
  std::array<Vec2, 4> corners{Vec2{dest.x, dest.y}, {dest.x + dest.w, dest.y}, {dest.x + dest.w, dest.y + dest.h},
                              {dest.x, dest.y + dest.h}};
  if (quad.rotation != 0.f) {
    // Taken from the untrimmed quad, so a bar turns about the same point whatever its fill.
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
