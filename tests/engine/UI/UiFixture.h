#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/App/HeadlessDriver.h"
#include "engine/App/Input.h"
#include "engine/Scene/World.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiSystem.h"

namespace engine::testing {

// A headless engine with the UI system on a screen of the reference size
// (or another one), and helpers that build UI trees in code.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(1080, 1920); }
  void TearDown() override { driver_.reset(); }

  void Start(int width, int height) {
    driver_.reset();
    driver_ = std::make_unique<HeadlessDriver>(HeadlessDef{.screenWidth = width, .screenHeight = height});
    ui_ = &driver_->GetEngine().AddSystem<UiSystem>();
  }

  Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    auto& e = World::Get().CreateEntity(name);
    e.AddComponent<RectTransform>();
    auto& canvas = e.AddComponent<Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    e.AddComponent<CanvasRaycaster>();
    return canvas;
  }

  // A child rectangle: anchored at one point (or stretched between two), sized, placed.
  static RectTransform& Element(const std::string& name, Entity& parent, Vec2 anchorMin, Vec2 anchorMax,
                                Vec2 sizeDelta, Vec2 anchoredPosition = {}, Vec2 pivot = {0.5f, 0.5f}) {
    auto& e = World::Get().CreateEntity(name, &parent);
    auto& rect = e.AddComponent<RectTransform>();
    rect.SetPivot(pivot);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta(sizeDelta);
    rect.SetAnchoredPosition(anchoredPosition);
    return rect;
  }
  // A centred element of a size, offset from the parent's centre.
  static RectTransform& Centered(const std::string& name, Entity& parent, Vec2 size, Vec2 offset = {}) {
    return Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, offset);
  }

  // Drives a press that moves in steps, one frame each, then releases.
  void Swipe(Vec2 from, Vec2 to, int steps) {
    Input::PointerDown(from);
    driver_->Step();
    for (int i = 1; i <= steps; ++i) {
      Input::PointerMove(Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
      driver_->Step();
    }
    Input::PointerUp(to);
    driver_->Step();
  }

  std::unique_ptr<HeadlessDriver> driver_;
  UiSystem* ui_ = nullptr;
};

}  // namespace engine::testing
