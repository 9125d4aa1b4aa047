#include "engine/Render/detail/WindowPresenter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "engine/Core/Log.h"

namespace engine::detail {
namespace {

constexpr unsigned GlRendererName = 0x1F01;  // GL_RENDERER

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A GL driver can call itself accelerated and still rasterize on the CPU
// (Mesa's llvmpipe and softpipe, SwiftShader): scaling and compositing there
// costs more than the software renderer's plain copy.
bool RasterizesOnTheCpu(const char* glRenderer) {
  std::string renderer = Lowercase(glRenderer);
  for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader"}) {
    if (renderer.find(cpu) != std::string::npos) return true;
  }
  return false;
}

// Without a GPU device GL can only rasterize on the CPU. Asking the driver
// would load it, and its tens of megabytes stay mapped after it is unloaded.
bool MayHaveGpu() {
#ifdef __linux__
  std::error_code error;
  for (const char* device : {"/dev/dri", "/dev/nvidiactl", "/dev/dxg"}) {
    if (std::filesystem::exists(device, error)) return true;
  }
  return false;
#else
  return true;
#endif
}

// Whether GL draws on a GPU, asked of a hidden window of its own so that the
// game's window never becomes a GL window.
bool GlIsAccelerated() {
  if (!MayHaveGpu()) return false;
  WindowPtr probe(SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
  if (!probe) return false;
  SDL_GLContext context = SDL_GL_CreateContext(probe.get());
  if (!context) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(GlRendererName) : nullptr;
  bool accelerated = name && !RasterizesOnTheCpu(reinterpret_cast<const char*>(name));
  SDL_GL_DeleteContext(context);
  return accelerated;
}

RendererPtr CreateCheapestRenderer(SDL_Window* window) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (asked && *asked) return RendererPtr(SDL_CreateRenderer(window, -1, 0));
  const bool glAccelerated = GlIsAccelerated();
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) continue;
    if (std::string_view(info.name).starts_with("opengl") && !glAccelerated) continue;
    RendererPtr renderer(SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED));
    if (renderer) return renderer;
  }
  // Otherwise SDL backs the window's surface with a texture of the same GL
  // driver, and the copy goes through its rasterizer after all.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return RendererPtr(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
}

}  // namespace

WindowPresenter::WindowPresenter(SDL_Window* window) : renderer_(CreateCheapestRenderer(window)) {
  if (!renderer_) throw std::runtime_error(std::string("cannot create a window renderer: ") + SDL_GetError());
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  rendererName_ = info.name ? info.name : "";
  Log::Info("window renderer: " + rendererName_);
}

SDL_Point WindowPresenter::OutputSize() const {
  SDL_Point size{0, 0};
  SDL_GetRendererOutputSize(renderer_.get(), &size.x, &size.y);
  return size;
}

void WindowPresenter::Present(const std::uint32_t* pixels, int width, int height, Rect at) {
  if (!frame_ || width != frameWidth_ || height != frameHeight_) {
    // No alpha in the format: the copy is not blended.
    frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width,
                                   height));
    if (!frame_) throw std::runtime_error(std::string("cannot create the frame texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
    frameWidth_ = width;
    frameHeight_ = height;
  }
  SDL_UpdateTexture(frame_.get(), nullptr, pixels, width * 4);
  // Only the bars around the frame are cleared: the frame covers the rest,
  // and clearing the whole window costs as much as the copy.
  const SDL_Point out = OutputSize();
  const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  const SDL_Rect bars[4] = {{0, 0, out.x, y},
                            {0, y + height, out.x, out.y - y - height},
                            {0, y, x, height},
                            {x + width, y, out.x - x - width, height}};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_.get(), &bar);
  }
  SDL_Rect dst{x, y, width, height};
  SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, &dst);
  SDL_RenderPresent(renderer_.get());
}

}  // namespace engine::detail
