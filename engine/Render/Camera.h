#pragma once
#include "engine/Render/RenderTypes.h"
#include "engine/Scene/Component.h"

namespace engine {

// An orthographic view onto the world: `orthographicSize` world units from the
// centre to the top edge, the width following the screen's aspect.
struct CameraView {
  Vec2 position{};
  float orthographicSize = 5.f;
  int screenWidth = 1080;
  int screenHeight = 1920;

  float PixelsPerUnit() const { return screenHeight / (2.f * orthographicSize); }
  Vec2 WorldSize() const {
    return {2.f * orthographicSize * screenWidth / static_cast<float>(screenHeight), 2.f * orthographicSize};
  }
  // Screen pixels have their origin at the top left with y down; world y is up.
  Vec2 WorldToScreen(Vec2 world) const {
    float ppu = PixelsPerUnit();
    return {screenWidth * 0.5f + (world.x - position.x) * ppu, screenHeight * 0.5f - (world.y - position.y) * ppu};
  }
  Vec2 ScreenToWorld(Vec2 screen) const {
    float ppu = PixelsPerUnit();
    return {position.x + (screen.x - screenWidth * 0.5f) / ppu, position.y - (screen.y - screenHeight * 0.5f) / ppu};
  }
  Bounds Visible() const { return {position, WorldSize() * 0.5f}; }
};

// The camera component; its entity's world position is the view's centre.
class Camera : public Component {
 public:
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size);
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color color) { background_ = color; }

  // The view onto the current Screen size.
  CameraView View() const;
  Vec2 WorldToScreenPoint(Vec2 world) const { return View().WorldToScreen(world); }
  Vec2 ScreenToWorldPoint(Vec2 screen) const { return View().ScreenToWorld(screen); }

  // The active camera on an entity tagged "MainCamera", else the first active camera; null without one.
  static Camera* Main();

  // {"orthographicSize": 5, "backgroundColor": "#202020"}
  void LoadFields(const nlohmann::json& fields) override;

 private:
  float orthographicSize_ = 5.f;
  Color background_ = Color::FromRgba8(32, 32, 40);
};

}  // namespace engine
