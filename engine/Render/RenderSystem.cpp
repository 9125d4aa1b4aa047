#include "engine/Render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <span>

#include "engine/App/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "engine/Render/Camera.h"
#include "engine/Render/RenderComponents.h"
#include "engine/Render/Renderer.h"
#include "engine/Render/Sprite.h"
#include "engine/Render/detail/PainterBackend.h"
#include "engine/Scene/World.h"

namespace engine {
namespace {

int OrScreen(int value, int screen) { return value > 0 ? value : screen; }

}  // namespace

RenderSystem::RenderSystem(RenderSystemDef def) : RenderSystem(std::move(def), nullptr) {}

RenderSystem::RenderSystem(RenderSystemDef def, SDL_Window* window) : def_(std::move(def)) {
  RegisterRenderComponents();
  backend_ = std::make_unique<detail::PainterBackend>(OrScreen(def_.width, Screen::Width()),
                                                      OrScreen(def_.height, Screen::Height()), window,
                                                      def_.frameWidth, def_.frameHeight);
}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Find() { return Engine::Exists() ? Engine::Get().GetSystem<RenderSystem>() : nullptr; }

int RenderSystem::Width() const { return backend_->Width(); }
int RenderSystem::Height() const { return backend_->Height(); }
int RenderSystem::FrameWidth() const { return backend_->FrameWidth(); }
int RenderSystem::FrameHeight() const { return backend_->FrameHeight(); }
std::string RenderSystem::WindowRenderer() const { return backend_->RendererName(); }

int RenderSystem::AddScreenPass(ScreenPassDef pass) {
  int layer = SortingLayers::IndexOf(pass.sortingLayer);
  if (layer < 0) {
    ReportProgrammerError("screen pass on unknown sorting layer '" + pass.sortingLayer + "'");
    layer = static_cast<int>(SortingLayers::Names.size()) - 1;
  }
  int id = nextPassId_++;
  passes_.push_back({id, layer, std::move(pass)});
  return id;
}

void RenderSystem::RemoveScreenPass(int id) {
  std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

void RenderSystem::Render() {
  DrawFrame();
  ReportFirstFrame();
  if (Input::GetKeyDown(Key::Screenshot)) {
    try {
      Log::Info("screenshot saved to " + SaveScreenshot().string());
    } catch (const std::exception& e) {
      Log::Error(e.what());
    }
  }
}

// The start-up benchmark's signal: with the setting "reportFirstFrameOf"
// (an entity name, or "*" for any frame), one line on standard output when
// the first frame showing that entity has been drawn.
void RenderSystem::ReportFirstFrame() {
  if (firstFrameReported_) return;
  if (!reportFirstFrameOf_) reportFirstFrameOf_ = Settings::Current().Get<std::string>("reportFirstFrameOf", "");
  const std::string& wanted = *reportFirstFrameOf_;
  if (wanted.empty()) {
    firstFrameReported_ = true;
    return;
  }
  if (wanted != "*") {
    auto* entity = World::Get().Find(wanted);
    if (!entity) return;
  }
  firstFrameReported_ = true;
  std::printf("first frame drawn: %s\n", wanted.c_str());
  std::fflush(stdout);
}

void RenderSystem::DrawFrame() {
  stats_ = {};
  Camera* camera = Camera::Main();
  CameraView view;
  if (camera) view = camera->View();
  // The frame is this size even when Screen says otherwise.
  view.screenWidth = Width();
  view.screenHeight = Height();
  const Bounds visible = view.Visible();

  struct Item {
    int layer;
    int order;
    Renderer* renderer;
    int pass;  // index into passDraws, or -1
  };
  // Copies, so that a pass may add or remove passes while it draws.
  std::vector<std::function<void(Painter&)>> passDraws;
  std::vector<Item> items;
  for (auto* r : World::Get().FindObjectsOfType<Renderer>()) {
    if (!r->IsActiveAndEnabled()) continue;
    if (r->Space() == RenderSpace::World && !camera) continue;
    items.push_back({r->SortingLayerIndex(), r->SortingOrder(), r, -1});
  }
  for (auto& pass : passes_) {
    if (!pass.def.draw) continue;
    items.push_back({pass.layerIndex, pass.def.sortingOrder, nullptr, static_cast<int>(passDraws.size())});
    passDraws.push_back(pass.def.draw);
  }
  // Stable: equal keys keep creation order, and passes follow renderers.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });

  // What an opaque cover hides is not drawn at all.
  std::size_t first = 0;
  for (std::size_t i = items.size(); i-- > 0;) {
    if (items[i].renderer && items[i].renderer->CoversFrame()) {
      first = i;
      break;
    }
  }
  // Draws one; world renderers outside the camera's view are left out (their
  // bounds asked only of those that may show).
  auto draw = [&](const Item& item, Painter& painter) {
    if (!item.renderer) {
      passDraws[item.pass](painter);
      return true;
    }
    if (item.renderer->Space() == RenderSpace::World && !visible.Intersects(item.renderer->GetBounds())) return false;
    item.renderer->Draw(painter, view);
    return true;
  };

  backend_->BeginFrame(camera ? camera->BackgroundColor() : Color::Black(), &stats_);
  Painter painter(*backend_);
  for (auto& item : std::span(items).subspan(first)) {
    if (draw(item, painter)) ++stats_.renderers;
  }
  backend_->EndFrame();

  // What the cover hides is looked at, on the frame after it comes (so as
  // not to hold up its first) and then now and then, without drawing it: its
  // art is decoded in the background, ready when the cover goes (the home
  // scene's under the loading screen).
  if (first == 0) {
    lookBehindCoverIn_ = 1;
  } else if (lookBehindCoverIn_-- == 0) {
    lookBehindCoverIn_ = LookBehindCoverFrames;
    std::vector<std::string> art;
    {
      Sprites::DeferDecoding deferred;
      backend_->SetDiscarding(true);
      for (auto& item : std::span(items).first(first)) draw(item, painter);
      backend_->SetDiscarding(false);
      art = deferred.Names();
    }
    if (!art.empty()) Sprites::DecodeInBackground(art);
  }
}

Image RenderSystem::Capture() const { return backend_->Capture(); }

Color8 RenderSystem::ReadPixel(int x, int y) const { return Capture().At(x, y); }

void RenderSystem::SaveScreenshot(const std::filesystem::path& file) const { Capture().SavePng(file); }

std::filesystem::path RenderSystem::SaveScreenshot() const {
  auto folder = def_.screenshotFolder.empty() ? DataFolder() / "screenshots" : def_.screenshotFolder;
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  auto file = folder / ("screenshot-" + std::string(stamp) + "-" + std::to_string(Time::FrameCount()) + ".png");
  SaveScreenshot(file);
  return file;
}

}  // namespace engine
