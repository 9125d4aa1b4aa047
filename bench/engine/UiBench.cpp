// Frame costs of the UI toolkit, reported against the 16.67 ms frame of 60 fps.
#include <benchmark/benchmark.h>

#include "bench/support/FrameShare.h"

#include "engine/App/HeadlessDriver.h"
#include "engine/App/Input.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Scene/World.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/GridLayout.h"
#include "engine/UI/HorizontalLayout.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollView.h"
#include "engine/UI/UiImage.h"
#include "engine/UI/UiSystem.h"

using namespace engine;

namespace {

RectTransform& Element(const std::string& name, Entity& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size) {
  auto& e = World::Get().CreateEntity(name, &parent);
  auto& rect = e.AddComponent<RectTransform>();
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetSizeDelta(size);
  return rect;
}

// A knife shop: two pages of a paged view, each a grid of 20 cells with a
// background, a picture, a highlight and a price label.
void BuildShop() {
  auto& root = World::Get().CreateEntity("Canvas");
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>();
  root.AddComponent<CanvasRaycaster>();
  auto& popup = Element("Shop", root, {0, 0}, {1, 1}, {});
  popup.GetEntity().AddComponent<CanvasGroup>();
  popup.GetEntity().AddComponent<UiImage>().SetColor({0, 0, 0, 0.6f});
  auto& view = Element("Pages", popup.GetEntity(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 1200});
  view.GetEntity().AddComponent<RectMask>();
  auto& scroll = view.GetEntity().AddComponent<ScrollView>();
  scroll.SetPaged(true);
  auto& content = Element("Content", view.GetEntity(), {0, 0}, {0, 1}, {0, 0});
  content.SetPivot({0, 0.5f});
  content.GetEntity().AddComponent<HorizontalLayout>().SetFitContent(true);
  scroll.SetContent(&content);
  for (int page = 0; page < 2; ++page) {
    auto& grid = Element("Page", content.GetEntity(), {0, 0}, {0, 1}, {1000, 0});
    auto& layout = grid.GetEntity().AddComponent<GridLayout>();
    layout.SetCellSize({220, 220});
    layout.SetSpacing({20, 20});
    layout.SetColumns(4);
    for (int i = 0; i < 20; ++i) {
      auto& cell = Element("Cell", grid.GetEntity(), {0.5f, 0.5f}, {0.5f, 0.5f}, {220, 220});
      cell.GetEntity().AddComponent<UiImage>();
      cell.GetEntity().AddComponent<Button>();
      auto& picture = Element("Knife", cell.GetEntity(), {0.1f, 0.1f}, {0.9f, 0.9f}, {});
      auto& fill = picture.GetEntity().AddComponent<UiImage>();
      fill.SetFillMethod(FillMethod::Radial);
      fill.SetFillAmount(0.6f);
      fill.SetRaycastTarget(false);
      auto& frame = Element("Highlight", cell.GetEntity(), {0, 0}, {1, 1}, {});
      frame.GetEntity().SetActive(i == 0);
      frame.GetEntity().AddComponent<UiImage>();
      auto& price = Element("Price", cell.GetEntity(), {0, 0}, {1, 0.3f}, {});
      auto& label = price.GetEntity().AddComponent<Label>();
      label.SetText("<color=#FFD700>250</color>");
      label.SetFontSize(36);
      label.SetRaycastTarget(false);
    }
  }
}

// Layout and tap routing of the shop, no drawing.
void ShopFrameWithoutDrawing(benchmark::State& state) {
  HeadlessDriver driver;
  driver.GetEngine().AddSystem<UiSystem>();
  BuildShop();
  driver.Step();
  for (auto _ : state) driver.Step();
  bench::ReportFrameShare(state);
}
BENCHMARK(ShopFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

// The same with drawing into the off-screen frame at the reference size.
void ShopFrameDrawn(benchmark::State& state) {
  HeadlessDriver driver;
  driver.GetEngine().AddSystem<UiSystem>();
  driver.GetEngine().AddSystem<RenderSystem>();
  BuildShop();
  driver.Step();
  for (auto _ : state) driver.Step();
  bench::ReportFrameShare(state);
}
BENCHMARK(ShopFrameDrawn)->Unit(benchmark::kMicrosecond);

// An empty frame drawn at the same size, as the baseline for the one above.
void EmptyFrameDrawn(benchmark::State& state) {
  HeadlessDriver driver;
  driver.GetEngine().AddSystem<UiSystem>();
  driver.GetEngine().AddSystem<RenderSystem>();
  for (auto _ : state) driver.Step();
  bench::ReportFrameShare(state);
}
BENCHMARK(EmptyFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
