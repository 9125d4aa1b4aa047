/*
 * Builds the visible test ads from entities: a full-screen ad with countdown and close button, and
 * a banner strip. Each constructor makes a root canvas through Root and hangs Panel and Text
 * children under it; each destructor destroys that root with everything below it. Layout is given
 * as anchor fractions, which place the entities and, through ToScreen, also yield the pixel
 * rectangles handed to callers. The graphics are not raycast targets, so a pointer has to be
 * tested against those rectangles.
 */
#include "platform/AdNetwork/AdOverlay.h"

#include <algorithm>

#include "engine/App/Input.h"
#include "engine/Scene/World.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiImage.h"

namespace platform::detail {

namespace {

// Above the game's canvases, below the debug console.
constexpr int FullScreenSortingOrder = 29000;
// Lower than the full-screen order, so a full-screen ad covers a banner that is still up.
constexpr int BannerSortingOrder = 28000;

// Rectangles in fractions of the screen (0,0 bottom left), as the canvas anchors take them.
struct Anchors {
  engine::Vec2 min;
  engine::Vec2 max;
};

// Used both for the drawn panel and for CloseRect, so the visible button and its hit area move
// together when these numbers change.
constexpr Anchors CloseAnchors{{0.84f, 0.89f}, {0.97f, 0.96f}};
constexpr Anchors CreativeAnchors{{0.08f, 0.25f}, {0.92f, 0.75f}};

// Flips y, so the top edge comes from max.y and the bottom edge from min.y. On a 1000 x 2000
// screen CloseAnchors gives x 840 to 970 and y 80 to 220. The result matches a drawn panel only if
// that panel is a direct child of the root, since anchors are relative to the parent.
ScreenRect ToScreen(Anchors a) {
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  return {{a.min.x * w, (1.f - a.max.y) * h}, {a.max.x * w, (1.f - a.min.y) * h}};
}

engine::Entity& Root(const std::string& name, int sortingOrder) {
  auto& world = engine::World::Get();
  auto& root = world.CreateEntity(name);
  root.AddComponent<engine::RectTransform>();
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.SetSortingOrder(sortingOrder);
  canvas.Refresh();
  // The ad outlives a scene change, so its owner must remove it through DestroyRoot.
  world.DontDestroyOnLoad(root);
  return root;
}

engine::Entity& Panel(engine::Entity& parent, const std::string& name, Anchors anchors, engine::Color color) {
  auto& entity = engine::World::Get().CreateEntity(name, &parent);
  auto& rect = entity.AddComponent<engine::RectTransform>();
  rect.SetAnchors(anchors.min, anchors.max);
  // With no extra size the rectangle is exactly its anchors; any other value would make the drawn
  // panel differ from what ToScreen computes.
  rect.SetSizeDelta({});
  auto& image = entity.AddComponent<engine::UiImage>();
  image.SetColor(color);
  image.SetRaycastTarget(false);
  return entity;
}

engine::Label& Text(engine::Entity& parent, const std::string& name, Anchors anchors, const std::string& text, float size,
                    bool bold = false) {
  auto& entity = engine::World::Get().CreateEntity(name, &parent);
  auto& rect = entity.AddComponent<engine::RectTransform>();
  rect.SetAnchors(anchors.min, anchors.max);
  rect.SetSizeDelta({});
  auto& label = entity.AddComponent<engine::Label>();
  label.SetText(text);
  label.SetFontSize(size);
  label.SetBold(bold);
  label.SetWrap(true);
  // Some texts contain a caller's unit id, which must appear as written and not be parsed as
  // markup.
  label.SetRichText(false);
  label.SetAlignment(engine::TextAlignment::MiddleCenter);
  label.SetRaycastTarget(false);
  return label;
}

// The entity may be gone already, so the reference is resolved first; clearing it makes a second
// call do nothing.
void DestroyRoot(engine::Ref<engine::Entity>& root) {
  if (auto* entity = root.Get()) engine::World::Get().Destroy(*entity);
  root = {};
}

}  // namespace

FullScreenOverlay::FullScreenOverlay(AdFormat format, const std::string& unitId) {
  auto& root = Root("TestAd", FullScreenSortingOrder);
  // The ad is all the player sees, as on a phone: the game below it is not drawn.
  root.GetComponent<engine::Canvas>()->SetCoversScreen(true);
  root_ = root.MakeRef();
  // No backdrop of its own: the covered frame shows only its cleared background behind the ad.
  Text(root, "Title", {{0.05f, 0.86f}, {0.8f, 0.97f}}, "TEST AD", 72.f, true);
  Text(root, "Format", {{0.05f, 0.8f}, {0.95f, 0.86f}}, std::string(ToString(format)), 48.f);
  auto& creative = Panel(root, "Creative", CreativeAnchors, {0.16f, 0.42f, 0.75f, 1.f});
  Text(creative, "Message", {{0.05f, 0.3f}, {0.95f, 0.7f}},
       "This is a test ad of the stand-in network.\nNo money changes hands.", 44.f);
  Text(root, "UnitId", {{0.05f, 0.17f}, {0.95f, 0.23f}}, "unit " + unitId, 34.f);
  countdown_ = engine::MakeRef(&Text(root, "Countdown", {{0.05f, 0.07f}, {0.95f, 0.15f}}, "", 52.f, true));
  auto& close = Panel(root, "Close", CloseAnchors, {0.85f, 0.85f, 0.85f, 1.f});
  auto& cross = Text(close, "Cross", {{0.f, 0.f}, {1.f, 1.f}}, "X", 64.f, true);
  cross.SetColor({0.1f, 0.1f, 0.1f, 1.f});
  close_ = close.MakeRef();
}

FullScreenOverlay::~FullScreenOverlay() { DestroyRoot(root_); }

// Touches the label and the button only when a value differs from the last call, so it can be
// called every frame.
void FullScreenOverlay::Update(const std::string& countdownText, bool closeAvailable) {
  if (countdownText != shownText_) {
    shownText_ = countdownText;
    if (auto* label = countdown_.Get()) label->SetText(countdownText);
  }
  // closeShown_ starts true, like the newly built panel, so a first call with false does hide the
  // button.
  if (closeAvailable != closeShown_) {
    closeShown_ = closeAvailable;
    if (auto* close = close_.Get()) close->SetActive(closeAvailable);
  }
}

// Answers the same rectangle while the button is hidden; the caller must know whether closing is
// allowed yet.
ScreenRect FullScreenOverlay::CloseRect() const { return ToScreen(CloseAnchors); }
ScreenRect FullScreenOverlay::CreativeRect() const { return ToScreen(CreativeAnchors); }

BannerStrip::BannerStrip(const std::string& unitId, AdPosition position, AdSize size, float pixelsPerPoint) {
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  // Fractions of the screen, capped at 1 so an oversized banner still fits. 320 x 50 points at 3
  // pixels per point on a 1200 x 2000 screen give 0.8 and 0.075.
  const float fw = std::min(1.f, size.width * pixelsPerPoint / w);
  const float fh = std::min(1.f, size.height * pixelsPerPoint / h);
  // Starts at bottom centre, and each case changes only the axis that differs. With the fractions
  // 0.8 and 0.075, x is 0.1, and Top moves y to 0.925.
  float x = 0.5f - fw / 2.f;
  float y = 0.f;
  switch (position) {
    case AdPosition::Top: y = 1.f - fh; break;
    case AdPosition::Bottom: break;
    case AdPosition::TopLeft: x = 0.f; y = 1.f - fh; break;
    case AdPosition::TopRight: x = 1.f - fw; y = 1.f - fh; break;
    case AdPosition::BottomLeft: x = 0.f; break;
    case AdPosition::BottomRight: x = 1.f - fw; break;
    case AdPosition::Center: y = 0.5f - fh / 2.f; break;
  }
  const Anchors anchors{{x, y}, {x + fw, y + fh}};
  rect_ = ToScreen(anchors);
  auto& root = Root("TestBanner", BannerSortingOrder);
  root_ = root.MakeRef();
  auto& strip = Panel(root, "Strip", anchors, {0.98f, 0.8f, 0.2f, 1.f});
  auto& label = Text(strip, "Text", {{0.02f, 0.f}, {0.98f, 1.f}}, "Test banner  " + unitId, 30.f, true);
  label.SetColor({0.15f, 0.1f, 0.f, 1.f});
}

BannerStrip::~BannerStrip() { DestroyRoot(root_); }

}  // namespace platform::detail
