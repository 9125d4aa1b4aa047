#pragma once
#include <string>

#include "engine/Core/Math.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/Ref.h"
#include "platform/AdNetwork/AdNetwork.h"

namespace engine {
class Label;
class UiImage;
}  // namespace engine

namespace platform::detail {

// A rectangle in screen pixels, origin top left.
struct ScreenRect {
  engine::Vec2 min;
  engine::Vec2 max;
  bool Contains(engine::Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// The visible test ad over the whole screen: its format, unit id, countdown
// and close button, on a canvas above the game's.
class FullScreenOverlay {
 public:
  FullScreenOverlay(AdFormat format, const std::string& unitId);
  ~FullScreenOverlay();
  FullScreenOverlay(const FullScreenOverlay&) = delete;
  FullScreenOverlay& operator=(const FullScreenOverlay&) = delete;

  void Update(const std::string& countdownText, bool closeAvailable);
  ScreenRect CloseRect() const;
  ScreenRect CreativeRect() const;

 private:
  engine::Ref<engine::Entity> root_;
  engine::Ref<engine::Label> countdown_;
  engine::Ref<engine::Entity> close_;
  std::string shownText_;
  bool closeShown_ = true;
};

// A banner strip of its size in points at its position.
class BannerStrip {
 public:
  BannerStrip(const std::string& unitId, AdPosition position, AdSize size, float pixelsPerPoint);
  ~BannerStrip();
  BannerStrip(const BannerStrip&) = delete;
  BannerStrip& operator=(const BannerStrip&) = delete;

  ScreenRect Rect() const { return rect_; }

 private:
  engine::Ref<engine::Entity> root_;
  ScreenRect rect_;
};

}  // namespace platform::detail
