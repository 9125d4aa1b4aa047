/*
 * Builds a log panel and a toggle button in code and fills the panel with the newest log lines.
 * Awake keeps a single instance, Start builds the tree, and SetOpen shows or hides the panel. New
 * lines, a changed screen size and SetOpen only set dirty_; LateUpdate then does the layout once
 * for all of them, and only while open. Labels are reused through labels_, where index 0 is the
 * newest line, at the bottom.
 */
#include "engine/UI/DebugConsole.h"

#include <algorithm>

#include "engine/App/Input.h"
#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/World.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiImage.h"

namespace engine {
namespace {

// Above every canvas the game makes.
constexpr int ConsoleSortingOrder = 30000;
constexpr std::size_t LongestLine = 400;
constexpr float Margin = 12.f;
constexpr float ToggleHeight = 70.f;

Ref<DebugConsole>& Instance() {
  static Ref<DebugConsole> instance;
  return instance;
}

Color LevelColor(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return {0.9f, 0.9f, 0.9f, 1.f};
    case LogLevel::Warning: return {1.f, 0.85f, 0.3f, 1.f};
    case LogLevel::Error: return {1.f, 0.4f, 0.4f, 1.f};
  }
  return Color::White();
}

// With a zero size delta the rectangle is exactly the span between its anchors; where both anchors
// are equal, the caller must set a size.
RectTransform& Child(Entity& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot) {
  auto& e = World::Get().CreateEntity(name, &parent);
  auto& rect = e.AddComponent<RectTransform>();
  rect.SetPivot(pivot);
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetSizeDelta({});
  return rect;
}

}  // namespace

void DebugConsole::Awake() {
  if (auto* other = Instance().Get(); other && other != this) {
    Log::Info("a debug console is already open; the second one removes itself");
    World::Get().Destroy(GetEntity());
    return;
  }
  Instance() = MakeRef(this);
  // The log outlives scenes; so does its overlay.
  World::Get().DontDestroyOnLoad(GetEntity());
}

void DebugConsole::OnEnable() {
  dirty_ = true;
  // The callback holds this, so OnDisable drops the subscription. Lines logged in between are
  // covered by setting dirty_ on enabling.
  logLines_ = Log::Subscribe([this](const LogLine&) { dirty_ = true; });
}

void DebugConsole::OnDisable() { logLines_.Reset(); }

void DebugConsole::Start() {
  // A duplicate that Awake has destroyed must not build its tree.
  if (IsDestroyed()) return;
  Build();
  SetOpen(startOpen_);
}

void DebugConsole::Build() {
  if (built_) return;
  built_ = true;
  Entity& root = GetEntity();
  if (!root.GetComponent<RectTransform>()) root.AddComponent<RectTransform>();
  auto& canvas = root.AddComponent<Canvas>();
  canvas.SetSortingOrder(ConsoleSortingOrder);
  root.AddComponent<CanvasRaycaster>();

  // Anchored from 1 - heightFraction_ up to the top, so 0.5 covers the upper half. The fraction is
  // applied only at building: changing it later does not resize the panel.
  auto& panel = Child(root, "ConsolePanel", {0.f, 1.f - heightFraction_}, {1.f, 1.f}, {0.5f, 0.5f});
  auto& backdrop = panel.GetEntity().AddComponent<UiImage>();
  backdrop.SetColor(background_);
  // Lets taps on the panel pass to what lies below.
  backdrop.SetRaycastTarget(false);
  panel_ = panel.GetEntity().MakeRef();

  auto& toggle = Child(root, "ConsoleToggle", {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f});
  toggle.SetSizeDelta({120.f, ToggleHeight});
  toggle.GetEntity().AddComponent<UiImage>().SetColor({0.2f, 0.2f, 0.2f, 0.8f});
  toggleClick_ = toggle.GetEntity().AddComponent<Button>().SubscribeClick([this] { Toggle(); });
  auto& caption = Child(toggle.GetEntity(), "Caption", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f});
  auto& captionLabel = caption.GetEntity().AddComponent<Label>();
  captionLabel.SetText("LOG");
  captionLabel.SetFontSize(fontSize_);
  captionLabel.SetBold(true);
  captionLabel.SetAlignment(TextAlignment::MiddleCenter);
  captionLabel.SetRaycastTarget(false);
}

void DebugConsole::SetOpen(bool open) {
  open_ = open;
  if (auto* panel = panel_.Get()) panel->SetActive(open);
  dirty_ = true;
}

void DebugConsole::Update() {
  if (Input::GetKeyDown(Key::Console)) Toggle();
}

void DebugConsole::LateUpdate() {
  Vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  if (screen != lastScreen_) {
    lastScreen_ = screen;
    dirty_ = true;
  }
  // The flag is cleared before Refresh, so a line logged during it asks for another pass. While
  // closed, open_ keeps the exchange from running and the flag waits for the opening.
  if (open_ && dirty_.exchange(false)) Refresh();
}

void DebugConsole::Refresh() {
  auto* panel = panel_.Get();
  if (!panel) return;
  auto* panelRect = panel->GetComponent<RectTransform>();
  auto* canvas = GetEntity().GetComponent<Canvas>();
  // The panel's size depends on the canvas rectangle, so the canvas is fitted first, then the
  // panel, and only then is the size read.
  if (canvas) canvas->Refresh();
  panelRect->Apply();
  float width = panelRect->Size().x - 2.f * Margin;
  // The top band holds the corner buttons: no line goes under them.
  float room = panelRect->Size().y - 2.f * Margin - topInset_;

  // Newest lines first, each label as tall as its wrapped text, until the panel is full.
  const auto& lines = Log::Lines();
  std::size_t used = 0;
  float bottom = Margin;
  for (auto it = lines.rbegin(); it != lines.rend() && room > 0.f; ++it) {
    if (used == labels_.size()) {
      auto& rect = Child(*panel, "Line", {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f});
      auto& label = rect.GetEntity().AddComponent<Label>();
      label.SetRichText(false);
      label.SetWrap(true);
      label.SetLongWords(detail::LongWords::Break);  // replies and paths carry long runs without spaces
      label.SetRaycastTarget(false);
      labels_.push_back(MakeRef(&label));
    }
    auto* label = labels_[used].Get();
    if (!label) break;
    std::string text = it->text.size() > LongestLine ? it->text.substr(0, LongestLine) + "..." : it->text;
    label->SetText(std::move(text));
    label->SetFontSize(fontSize_);
    label->SetColor(LevelColor(it->level));
    auto* rect = label->Rect();
    // The width comes first because the wrapped text's height depends on it; the height of 1 only
    // stands until PreferredHeight has answered.
    rect->SetSizeDelta({width, 1.f});
    float height = label->PreferredHeight();
    // The newest line is shown even when taller than the room. A later one that does not fit ends
    // the loop without raising used, so the loop below hides its label.
    if (height > room && used > 0) break;
    rect->SetSizeDelta({width, height});
    rect->SetAnchoredPosition({Margin, bottom});
    label->GetEntity().SetActive(true);
    bottom += height;
    room -= height;
    ++used;
  }
  for (std::size_t i = used; i < labels_.size(); ++i) {
    if (auto* label = labels_[i].Get()) label->GetEntity().SetActive(false);
  }
}

std::vector<std::string> DebugConsole::VisibleLines() const {
  std::vector<std::string> texts;
  // Labels keep their own active flag while the panel is hidden, so open_ has to be checked as
  // well.
  if (!open_) return texts;
  for (auto it = labels_.rbegin(); it != labels_.rend(); ++it) {
    if (auto* label = it->Get(); label && label->GetEntity().ActiveSelf()) texts.push_back(label->Text());
  }
  return texts;
}

void DebugConsole::LoadFields(const nlohmann::json& fields) {
  FieldReader reader(fields, "DebugConsole");
  reader.Read("startOpen", startOpen_);
  reader.Read("fontSize", fontSize_);
  reader.Read("heightFraction", heightFraction_);
  reader.Read("topInset", topInset_);
  topInset_ = std::max(topInset_, 0.f);
  heightFraction_ = std::clamp(heightFraction_, 0.1f, 1.f);
  reader.Read("background", background_);
}

}  // namespace engine
