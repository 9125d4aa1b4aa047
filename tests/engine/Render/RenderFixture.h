#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Settings.h"
#include "engine/Render/Camera.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Render/Sprite.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Scene/World.h"
#include "tests/support/TempFolder.h"

namespace engine::testing {

// A small headless frame (100 x 160 pixels) with a camera that shows 10 pixels
// per world unit centred on the origin, over a black background, and sprites
// only from the test itself.
class RenderTest : public ::testing::Test {
 public:
  static constexpr int W = 100;
  static constexpr int H = 160;

 protected:
  // How the render system is made: at the frame's own size unless a test says otherwise.
  virtual RenderSystemDef RenderDef() const { return {}; }

  void SetUp() override {
    std::filesystem::create_directories(folder_ / "art");
    Settings::Current().Set("assetFolder", folder_.string());
    driver_ = std::make_unique<HeadlessDriver>(HeadlessDef{.screenWidth = W, .screenHeight = H});
    render_ = &driver_->GetEngine().AddSystem<RenderSystem>(RenderDef());
    auto& cameraEntity = World::Get().CreateEntity("Camera");
    cameraEntity.SetTag("MainCamera");
    camera_ = &cameraEntity.AddComponent<Camera>();
    camera_->SetOrthographicSize(8.f);
    camera_->SetBackgroundColor(Color::Black());
  }

  void TearDown() override {
    driver_.reset();
    Settings::Current().Set("assetFolder", "");
  }

  // A sprite of one colour, `w` x `h` pixels at 10 pixels per unit.
  static void SolidSprite(const std::string& name, Color8 color, int w = 20, int h = 20) {
    Sprites::Add(name, Image(w, h, color), SpriteDef{.pixelsPerUnit = 10.f});
  }

  SpriteRenderer& Place(const std::string& sprite, Vec2 position = {}) {
    auto& e = World::Get().CreateEntity(sprite);
    e.GetTransform().SetPosition(position);
    auto& r = e.AddComponent<SpriteRenderer>();
    r.SetSprite(sprite);
    return r;
  }

  Image Frame() {
    driver_->Step();
    return render_->Capture();
  }

  testsupport::TempFolder tempFolder_;
  std::filesystem::path folder_ = tempFolder_.Path();
  std::unique_ptr<HeadlessDriver> driver_;
  RenderSystem* render_ = nullptr;
  Camera* camera_ = nullptr;
};

inline constexpr Color8 Red{255, 0, 0, 255};
inline constexpr Color8 Green{0, 255, 0, 255};
inline constexpr Color8 Blue{0, 0, 255, 255};
inline constexpr Color8 White{255, 255, 255, 255};
inline constexpr Color8 Black{0, 0, 0, 255};
inline constexpr Color8 Magenta{255, 0, 255, 255};

// Channels within `tolerance` of each other (blending rounds differently per back end).
inline ::testing::AssertionResult Near(Color8 actual, Color8 expected, int tolerance = 3) {
  auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
    return ::testing::AssertionFailure() << "pixel (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                         << ") expected (" << int(expected.r) << "," << int(expected.g) << ","
                                         << int(expected.b) << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
