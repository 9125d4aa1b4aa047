#include "engine/Render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/Render/detail/SdlHandles.h"

namespace engine {

Image::Image(int width, int height, Color8 fill) : width_(std::max(0, width)), height_(std::max(0, height)) {
  pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  FillRect(0, 0, width_, height_, fill);
}

Image Image::Load(const std::filesystem::path& file) {
  detail::SurfacePtr loaded(IMG_Load(file.string().c_str()));
  if (!loaded) throw std::runtime_error("cannot load image " + file.string() + ": " + IMG_GetError());
  Image image = detail::ImageFromSurface(*loaded);
  if (image.Empty()) throw std::runtime_error("cannot convert image " + file.string() + ": " + SDL_GetError());
  return image;
}

void Image::SavePng(const std::filesystem::path& file) const {
  if (Empty()) throw std::runtime_error("cannot save an empty image to " + file.string());
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  auto surface = detail::WrapImage(*this);
  if (!surface || IMG_SavePNG(surface.get(), file.string().c_str()) != 0) {
    throw std::runtime_error("cannot save " + file.string() + ": " + IMG_GetError());
  }
}

Color8 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Color8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Image::FillRect(int x, int y, int w, int h, Color8 c) {
  for (int j = std::max(0, y); j < std::min(height_, y + h); ++j) {
    for (int i = std::max(0, x); i < std::min(width_, x + w); ++i) Set(i, j, c);
  }
}

namespace detail {

Image ImageFromSurface(SDL_Surface& surface) {
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return {};
  Image image(rgba->w, rgba->h);
  SDL_LockSurface(rgba.get());
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.Data() + static_cast<std::size_t>(y) * image.Pitch(),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                image.Pitch());
  }
  SDL_UnlockSurface(rgba.get());
  return image;
}

}  // namespace detail
}  // namespace engine
