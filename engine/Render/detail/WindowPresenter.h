#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/Render/RenderTypes.h"
#include "engine/Render/detail/SdlHandles.h"

namespace engine::detail {

// Shows frames drawn in software in a window, pixel for pixel, with black
// bars around them. The renderer is the cheapest there is: one that a GPU
// accelerates, else SDL's software renderer, which copies the frame into the
// window without the work of a GL driver that rasterizes on the CPU. The
// SDL_RENDER_DRIVER hint, when set, picks the renderer instead.
class WindowPresenter {
 public:
  // Throws std::runtime_error when the window has no renderer.
  explicit WindowPresenter(SDL_Window* window);

  // The window's drawable size in pixels.
  SDL_Point OutputSize() const;
  // The renderer in use ("software", "opengl", ...).
  const std::string& RendererName() const { return rendererName_; }

  // Shows `width` x `height` pixels (0xAARRGGBB, alpha ignored) at `at`'s top left.
  void Present(const std::uint32_t* pixels, int width, int height, Rect at);

 private:
  RendererPtr renderer_;
  TexturePtr frame_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  std::string rendererName_;
};

}  // namespace engine::detail
