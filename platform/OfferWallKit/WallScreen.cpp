/*
 * Builds and runs an offer wall as an entity of its own, drawn over the game. Open fills the
 * component, builds the canvas and takes the focus; taps and the scripted user then both act
 * through CompleteOffer and Close. CompleteOffer stores the delivery id of a credit, and Update
 * asks CurrencyCallbacks for the state of each stored id and writes it on the row. Close destroys
 * the entity, and OnDestroy makes the closed callback. The offers, status_ and deliveries_ share
 * one index, so they must keep the same length and order.
 */
#include "platform/OfferWallKit/WallScreen.h"

#include <SDL.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/App/PerEngine.h"
#include "engine/Core/ColorText.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/World.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiImage.h"
#include "platform/OfferWallKit/CurrencyCallbacks.h"

namespace platform {
namespace {

// Above the game's canvases and popups, below the debug console.
constexpr int WallSortingOrder = 20000;
// The panel from the top: the header, the offer rows, then the fine print
// inside the bottom edge, as tall as its wrapped lines.
constexpr float PanelWidth = 940.f;
constexpr float HeaderHeight = 170.f;
constexpr float RowsTop = 200.f;
// The gap is part of this pitch: a row itself is 220 - 24 = 196 high.
constexpr float RowHeight = 220.f;  // a row and the gap below it
constexpr float RowGap = 24.f;
constexpr float SideMargin = 30.f;
constexpr float FooterMargin = 30.f;

// The open wall and the scripted user belong to the current engine.
engine::PerEngine<engine::Ref<WallScreen>> instance;
engine::PerEngine<std::optional<WallUser>> scriptedUser;

// With equal anchors `size` is the real size; with anchors apart it is added to the stretched
// span, so the default of zero fills the anchored area exactly.
engine::RectTransform& Child(engine::Entity& parent, const std::string& name, engine::Vec2 anchorMin,
                             engine::Vec2 anchorMax, engine::Vec2 size = {}, engine::Vec2 position = {}) {
  auto& entity = engine::World::Get().CreateEntity(name, &parent);
  auto& rect = entity.AddComponent<engine::RectTransform>();
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

engine::Label& Text(engine::Entity& parent, const std::string& name, std::string text, float size,
                    engine::TextAlignment alignment, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                    engine::Color color = engine::Color::White()) {
  auto& label = Child(parent, name, anchorMin, anchorMax).GetEntity().AddComponent<engine::Label>();
  label.SetText(std::move(text));
  label.SetFontSize(size);
  label.SetAlignment(alignment);
  label.SetColor(color);
  // Labels lie on top of buttons, so they must let taps through to the button below.
  label.SetRaycastTarget(false);
  label.SetRichText(false);
  return label;
}

std::string StatusText(const Delivery& delivery) {
  switch (delivery.state) {
    case DeliveryState::Pending: return "Sending...";
    case DeliveryState::Credited: return "Credited";
    case DeliveryState::Refused: return "Refused: " + delivery.code;
    case DeliveryState::Failed: return "Not sent";
  }
  // Reached only by a value outside the enum's named states; leaving out a default case lets
  // compilers warn when a new state is not handled.
  return "";
}

}  // namespace

// Only `detail` is optional and falls back to an empty text. A missing section, title, accent,
// offer list or diamond count makes `at` throw, so no half-filled look is returned.
WallLook LoadWallLook(const std::string& section) {
  auto data = engine::ReadJsonFile(engine::GameDataFolder() / "platform" / "OfferWalls.json");
  const auto& wall = data.at(section);
  WallLook look;
  look.title = wall.at("title").get<std::string>();
  look.accent = engine::ReadColor(wall.at("accent"));
  for (const auto& offer : wall.at("offers")) {
    look.offers.push_back({offer.at("title").get<std::string>(), offer.value("detail", ""),
                           offer.at("diamonds").get<std::int64_t>()});
  }
  return look;
}

WallScreen& WallScreen::Open(const WallLook& look, std::string finePrint, Complete complete, Closed closed) {
  auto& entity = engine::World::Get().CreateEntity("OfferWallScreen");
  engine::World::Get().DontDestroyOnLoad(entity);
  auto& screen = entity.AddComponent<WallScreen>();
  screen.look_ = look;
  screen.finePrint_ = std::move(finePrint);
  screen.complete_ = std::move(complete);
  screen.closed_ = std::move(closed);
  // One empty slot per offer; an empty slot means the offer has not been completed yet.
  screen.deliveries_.assign(look.offers.size(), std::nullopt);
  // Build reads look_ and finePrint_, so it has to come after they are set.
  screen.Build();
  instance = engine::MakeRef(&screen);
  screen.focus_ = engine::Engine::Get().HoldFocus();
  return screen;
}

WallScreen* WallScreen::Current() { return instance->Get(); }

void WallScreen::ScriptUser(std::optional<WallUser> user) { scriptedUser = std::move(user); }

void WallScreen::Build() {
  auto& root = GetEntity();
  root.AddComponent<engine::RectTransform>();
  root.AddComponent<engine::Canvas>().SetSortingOrder(WallSortingOrder);
  root.AddComponent<engine::CanvasRaycaster>();

  // The backdrop takes the taps that miss the panel, so the game below gets none.
  auto& backdrop = Child(root, "Backdrop", {0.f, 0.f}, {1.f, 1.f});
  backdrop.GetEntity().AddComponent<engine::UiImage>().SetColor({0.f, 0.f, 0.f, 0.72f});

  // The height starts at zero and is set by FitFinePrint at the end of Build, once the rows and
  // the footer exist.
  auto& panel = Child(backdrop.GetEntity(), "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {PanelWidth, 0.f});
  panel.GetEntity().AddComponent<engine::UiImage>().SetColor({0.12f, 0.13f, 0.16f, 1.f});
  panel_ = engine::MakeRef(&panel);

  // The pivot is the middle, so moving down by half the height, 85, puts the header's top edge on
  // the panel's top edge.
  auto& header = Child(panel.GetEntity(), "Header", {0.f, 1.f}, {1.f, 1.f}, {0.f, HeaderHeight}, {0.f, -HeaderHeight / 2.f});
  header.GetEntity().AddComponent<engine::UiImage>().SetColor(look_.accent);
  Text(header.GetEntity(), "Title", look_.title, 64.f, engine::TextAlignment::MiddleCenter, {0.f, 0.f}, {1.f, 1.f})
      .SetBold(true);

  auto& close = Child(header.GetEntity(), "CloseButton", {1.f, 0.5f}, {1.f, 0.5f}, {120.f, 120.f}, {-80.f, 0.f});
  close.GetEntity().AddComponent<engine::UiImage>().SetColor({0.f, 0.f, 0.f, 0.35f});
  clicks_.push_back(close.GetEntity().AddComponent<engine::Button>().SubscribeClick([this] { Close(); }));
  Text(close.GetEntity(), "Caption", "X", 64.f, engine::TextAlignment::MiddleCenter, {0.f, 0.f}, {1.f, 1.f}).SetBold(true);

  for (std::size_t i = 0; i < look_.offers.size(); ++i) {
    const auto& offer = look_.offers[i];
    // Row i hangs 200 + 220 * i below the panel's top: 200, 420, 640 and so on. Its width is the
    // panel's less both margins, 940 - 60 = 880.
    auto& row = Child(panel.GetEntity(), "Offer" + std::to_string(i), {0.f, 1.f}, {1.f, 1.f},
                      {-2.f * SideMargin, RowHeight - RowGap}, {0.f, -RowsTop - RowHeight * static_cast<float>(i)});
    // Child centres the pivot; moving it to the top edge makes the position above count from the
    // row's top.
    row.SetPivot({0.5f, 1.f});
    row.GetEntity().AddComponent<engine::UiImage>().SetColor({0.2f, 0.22f, 0.27f, 1.f});
    int index = static_cast<int>(i);
    clicks_.push_back(row.GetEntity().AddComponent<engine::Button>().SubscribeClick([this, index] { CompleteOffer(index); }));
    auto& title = Text(row.GetEntity(), "Title", offer.title, 38.f, engine::TextAlignment::UpperLeft, {0.04f, 0.45f},
                       {0.74f, 0.92f});
    title.SetBold(true);
    Text(row.GetEntity(), "Detail", offer.detail, 28.f, engine::TextAlignment::UpperLeft, {0.04f, 0.06f}, {0.6f, 0.42f},
         {0.75f, 0.78f, 0.85f, 1.f});
    Text(row.GetEntity(), "Diamonds", "+" + std::to_string(offer.diamonds), 56.f, engine::TextAlignment::MiddleRight,
         {0.74f, 0.4f}, {0.96f, 0.95f}, look_.accent)
        .SetBold(true);
    auto& status = Text(row.GetEntity(), "Status", "Tap to complete", 26.f, engine::TextAlignment::MiddleRight,
                        {0.62f, 0.05f}, {0.96f, 0.42f}, {0.75f, 0.78f, 0.85f, 1.f});
    status_.push_back(engine::MakeRef(&status));
  }
  auto& footer = Text(panel.GetEntity(), "FinePrint", finePrint_, 28.f, engine::TextAlignment::MiddleCenter, {0.f, 0.f},
                      {1.f, 0.f}, {0.6f, 0.62f, 0.68f, 1.f});
  // With the pivot on the bottom edge the text grows upwards from the margin as lines are added.
  footer.Rect()->SetPivot({0.5f, 0.f});
  footer.Rect()->SetAnchoredPosition({0.f, FooterMargin});
  footer_ = engine::MakeRef(&footer);
  FitFinePrint();
}

// Runs from Build and again on every Update, so the panel follows a change in the measured text
// height. With three offers and a single line of 28, the rows take 3 * 220 - 24 = 636 and the
// panel becomes 200 + 636 + 60 + 28 = 924 high.
void WallScreen::FitFinePrint() {
  auto* panel = panel_.Get();
  auto* footer = footer_.Get();
  if (!panel || !footer) return;
  // The fine print wraps at the panel's width less its margins; the panel grows to hold every line.
  footer->Rect()->SetSizeDelta({-2.f * SideMargin, footer->Rect()->SizeDelta().y});
  // Never less than one line's font size, even if the measured height is smaller.
  const float lines = std::max(footer->FontSize(), footer->PreferredHeight());
  const float rows = RowHeight * static_cast<float>(look_.offers.size()) - RowGap;
  const float height = RowsTop + rows + 2.f * FooterMargin + lines;
  // Sizes are written only when they differ, so a settled layout is not touched each frame.
  if (footer->Rect()->SizeDelta().y != lines) footer->Rect()->SetSizeDelta({-2.f * SideMargin, lines});
  if (panel->SizeDelta().y != height) panel->SetSizeDelta({PanelWidth, height});
}

// Each offer can be completed once: the stored id blocks further taps, whatever the credit's
// outcome. Calls with a bad index or during closing are ignored.
void WallScreen::CompleteOffer(int index) {
  if (closing_ || index < 0 || index >= static_cast<int>(look_.offers.size()) || deliveries_[index]) return;
  // Without a callback the id is 0, which still fills the slot and marks the offer as used.
  deliveries_[index] = complete_ ? complete_(look_.offers[index]) : 0;
}

void WallScreen::Close() {
  if (closing_) return;
  // Makes a second Close do nothing, and tells OnDestroy that this end was a real dismissal.
  closing_ = true;
  // The game has its focus back before the wall reports its close.
  focus_.Release();
  engine::World::Get().Destroy(GetEntity());
}

void WallScreen::Start() {
  // A window has a person at it; without one the scripted user acts.
  bool person = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  // A scripted user acts even when there is a window. With neither script nor window the default
  // user completes nothing, waits 0.5 s twice and closes after about one second.
  if (!scriptedUser->has_value() && person) return;
  WallUser user = scriptedUser->value_or(WallUser{});
  StartRoutine([this, user]() -> engine::Task<void> {
    co_await engine::Delay(user.secondsOnWall, engine::Clock::Real);
    for (int index : user.completeOffers) {
      CompleteOffer(index);
      auto answered = [this, index] {
        auto& id = deliveries_[index];
        // An empty slot counts as answered: CompleteOffer leaves it empty when the wall is already
        // closing, and waiting for an id would then never end.
        return !id || CurrencyCallbacks::StatusOf(*id).state != DeliveryState::Pending;
      };
      co_await engine::WaitUntil(answered);
    }
    if (!user.closes) co_return;
    co_await engine::Delay(user.secondsOnWall, engine::Clock::Real);
    Close();
  });
}

void WallScreen::Update() {
  FitFinePrint();
  for (std::size_t i = 0; i < deliveries_.size(); ++i) {
    auto* label = status_[i].Get();
    // Rows without a delivery keep their "Tap to complete" text.
    if (!label || !deliveries_[i]) continue;
    label->SetText(StatusText(CurrencyCallbacks::StatusOf(*deliveries_[i])));
  }
}

void WallScreen::OnDestroy() {
  // Another wall may have been opened since, and its reference must stay.
  if (instance->Get() == this) instance->Reset();
  // Covers a wall destroyed without Close, which would otherwise still hold the focus here.
  focus_.Release();
  // Only the user's close is the wall's dismissal; an engine shutting down is not.
  if (closing_ && closed_) closed_();
}

}  // namespace platform
