#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

#include "engine/Render/Image.h"

namespace engine::detail {

// Owning handles for SDL objects.
struct SdlDeleter {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;

// A surface that borrows an image's pixels (RGBA byte order); valid while the image lives.
SurfacePtr WrapImage(const Image& image);
// A copy of a surface's pixels; empty when the surface cannot be converted.
Image ImageFromSurface(SDL_Surface& surface);

}  // namespace engine::detail
