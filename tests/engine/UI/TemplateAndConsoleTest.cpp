/*
 * Checks UI built from JSON templates, then the debug console, which is itself loaded from one.
 * The template tests parse a description, build it and look up the resulting components to check
 * their fields, their references to each other and their response to taps. The console tests open
 * it from the engine's data folder, write to the log and read back the visible lines. Log lines,
 * key presses and taps are followed by driver steps before their effect is read.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Tweens/TweenSystem.h"
#include "engine/Tweens/Tweens.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/DebugConsole.h"
#include "engine/UI/Label.h"
#include "engine/UI/ScrollView.h"
#include "engine/UI/UiImage.h"
#include "tests/engine/UI/UiFixture.h"

namespace engine::testing {
namespace {

// The panel starts transparent and deaf to input, so a test has to show it first. The button's
// targetGraphic names a child listed after it, so the reference can't be resolved until the
// children exist. The caption isn't a raycast target, which leaves taps on it to the button's
// background.
const char* PopupTemplate = R"({
  "name": "LostConnectionUI",
  "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 3}, {"type": "CanvasRaycaster"}],
  "children": [{
    "name": "Panel",
    "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "CanvasGroup", "alpha": 0, "interactable": false, "blocksRaycasts": false},
      {"type": "Image", "color": "#00000080"}
    ],
    "children": [{
      "name": "CloseButton",
      "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 100], "sizeDelta": [300, 120]},
        {"type": "Button", "targetGraphic": "Background", "pressedColor": [0.5, 0.5, 0.5, 1]}
      ],
      "children": [
        {"name": "Background", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "sprite": "button", "fillMethod": "Horizontal", "fillAmount": 0.5}]},
        {"name": "Caption", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Label", "text": "<b>OK</b>", "fontSize": 50, "alignment": "MiddleCenter", "raycastTarget": false}]}
      ]
    }]
  }]
})";

TEST_F(UiTest, APopupTemplateBuildsWidgetsThatAnswerOnlyWhileShown) {
  Templates::Add(nlohmann::json::parse(PopupTemplate));
  Entity& popup = Templates::Instantiate("LostConnectionUI");
  auto* group = popup.FindChild("Panel")->GetComponent<CanvasGroup>();
  auto* button = popup.FindChild("CloseButton")->GetComponent<Button>();
  auto* background = popup.FindChild("Background")->GetComponent<UiImage>();
  // Stops the test here if a lookup failed, since the lines below dereference all three pointers.
  ASSERT_TRUE(group && button && background);
  EXPECT_FLOAT_EQ(background->FillAmount(), 0.5f);
  EXPECT_EQ(button->TargetGraphic(), background);
  int clicks = 0;
  button->AddClickListener([&] { ++clicks; });
  driver_->Step();

  // The button's centre: 160 units above the bottom of a 1920-unit screen.
  const Vec2 onButton{540, 1920 - 160};
  driver_->Tap(onButton);
  driver_->Step(2);
  EXPECT_EQ(clicks, 0) << "hidden: taps pass through";

  // Showing the popup takes three separate settings; alpha alone would make it visible without
  // letting it take taps.
  group->SetAlpha(1);
  group->SetInteractable(true);
  group->SetBlocksRaycasts(true);
  // Press and release are split by a step so that the pressed tint can be seen in between.
  Input::PointerDown(onButton);
  driver_->Step();
  EXPECT_EQ(background->Tint(), (Color{0.5f, 0.5f, 0.5f, 1}));
  Input::PointerUp(onButton);
  driver_->Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, BadDesignerFieldsAreReportedByNameAndLeaveNothingBehind) {
  struct Case {
    const char* component;
    const char* expectedField;
  };
  // These cover an unknown enum name, a colour that is too short, lists with too few numbers and
  // text where a number belongs.
  const Case cases[] = {
      {R"({"type": "Image", "fillMethod": "Diagonal"})", "fillMethod"},
      {R"({"type": "Image", "color": "#12"})", "color"},
      {R"({"type": "RectTransform", "anchorMin": [1]})", "anchorMin"},
      {R"({"type": "GridLayout", "padding": [1, 2]})", "padding"},
      {R"({"type": "Label", "fontSize": "big"})", "fontSize"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    auto description = nlohmann::json::parse(R"({"name": "Bad", "components": [{"type": "RectTransform"}],
                                                 "children": [{"name": "BadChild", "components": []}]})");
    // The bad component goes on a child, so the parent is part of the build that fails and both
    // have to be gone afterwards.
    description["children"][0]["components"].push_back(nlohmann::json::parse(c.component));
    try {
      Templates::Build(description);
      // Reached when Build accepts the bad field. The error must be a std::runtime_error whose
      // text contains the field's name; another exception type would escape the catch and fail the
      // test.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.expectedField), std::string::npos) << e.what();
    }
    driver_->Step();
    // Inactive entities are searched too, so a half-built one that was merely switched off would
    // be found.
    EXPECT_EQ(World::Get().Find("Bad", FindMode::IncludeInactive), nullptr);
    EXPECT_EQ(World::Get().Find("BadChild", FindMode::IncludeInactive), nullptr);
  }
}

TEST_F(UiTest, AScrollViewTemplateFindsItsViewportAndContentByPath) {
  auto description = nlohmann::json::parse(R"({
    "name": "List", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
    "children": [{"name": "Scroll", "components": [
        {"type": "RectTransform", "sizeDelta": [400, 400]},
        {"type": "ScrollView", "axis": "Vertical", "viewport": "Viewport", "content": "Viewport/Content"}],
      "children": [{"name": "Viewport", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "RectMask"}],
        "children": [{"name": "Content", "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 1200]}]}]}]}]
  })");
  Entity& list = Templates::Build(description);
  auto* scroll = list.FindChild("Scroll")->GetComponent<ScrollView>();
  // The paths start at the entity that holds the ScrollView, as "Viewport/Content" shows. The
  // lookups from the root must yield the same objects.
  EXPECT_EQ(scroll->Viewport(), list.FindChild("Viewport")->GetComponent<RectTransform>());
  EXPECT_EQ(scroll->Content(), list.FindChild("Content")->GetComponent<RectTransform>());
  EXPECT_EQ(scroll->Axis(), ScrollAxis::Vertical);
  driver_->Step();
  // Content of 1200 in a viewport of 400 leaves a range of 800, so the halfway position lifts the
  // content by 400.
  scroll->SetNormalizedPosition({0, 0.5f});
  EXPECT_NEAR(scroll->Content()->AnchoredPosition().y, 400.f, 0.01f);
}

TEST_F(UiTest, APopupFadesThroughATweenWhileGameTimeIsStopped) {
  driver_->GetEngine().AddSystem<TweenSystem>();
  auto& canvas = MakeCanvas();
  auto& panel = Element("Panel", canvas.GetEntity(), {0, 0}, {1, 1}, {});
  auto& group = panel.GetEntity().AddComponent<CanvasGroup>();
  group.SetAlpha(0.f);
  // Stops scaled time, so the fade can advance only through the real clock chosen in the tween's
  // options.
  Time::SetTimeScale(0.f);
  Tweens::To<float>(group.Life(), [&] { return group.Alpha(); }, [&](float a) { group.SetAlpha(a); }, 1.f,
                    {.duration = 0.5f, .clock = Clock::Real});
  // A quarter second is half of the fade, so alpha lies strictly between its ends. The next 0.3
  // takes the total to 0.55, past the duration of 0.5.
  driver_->RunFor(0.25);
  EXPECT_GT(group.Alpha(), 0.f);
  EXPECT_LT(group.Alpha(), 1.f);
  driver_->RunFor(0.3);
  EXPECT_FLOAT_EQ(group.Alpha(), 1.f);
  // The time scale is global, so it is put back for the tests that follow.
  Time::SetTimeScale(1.f);
}

class ConsoleTest : public UiTest {
 protected:
  DebugConsole& OpenConsole() {
    // The folder has to be loaded first, because Instantiate finds the console's template by name.
    Templates::LoadFolder(GameDataFolder() / "engine" / "ui");
    auto* console = Templates::Instantiate("DebugConsole").GetComponent<DebugConsole>();
    driver_->Step();
    return *console;
  }
};

TEST_F(ConsoleTest, ShowsTheNewestLogLinesNewestLast) {
  auto& console = OpenConsole();
  EXPECT_TRUE(console.IsOpen());
  // Writes more lines than the panel can hold, so that the oldest must drop out of view.
  for (int i = 0; i < 200; ++i) Log::Info("line " + std::to_string(i));
  Log::Error("<b>not markup</b>");
  driver_->Step();
  auto lines = console.VisibleLines();
  ASSERT_GT(lines.size(), 5u);
  EXPECT_LT(lines.size(), 200u) << "only what fits";
  // The tags come back as plain text; log messages must not be read as markup.
  EXPECT_EQ(lines.back(), "<b>not markup</b>");
  EXPECT_EQ(lines[lines.size() - 2], "line 199");
}

// The row of corner buttons (the toggle, a program's own) stays clear of lines, and a line longer
// than the panel is wide, spaces or none, wraps onto more lines inside it.
TEST_F(ConsoleTest, LinesStayBelowTheCornerButtonsAndLongOnesWrap) {
  auto& console = OpenConsole();
  for (int i = 0; i < 200; ++i) Log::Info("line " + std::to_string(i));
  const std::string reply = "{\"data\":{\"accessToken\":\"***\",\"timeExpired\":\"2027-04-28T09:31:01.0032\"," +
                            std::string(160, 'x') + "}}";
  // The reply has no spaces, so wrapping at words alone could not keep it inside the panel.
  Log::Info(reply);
  driver_->Step(2);
  ASSERT_EQ(console.VisibleLines().back(), reply);
  auto* panel = World::Get().Find("ConsolePanel");
  ASSERT_NE(panel, nullptr);
  const auto panelCorners = panel->GetComponent<RectTransform>()->WorldCorners();
  const float panelTop = panelCorners[1].y, panelRight = panelCorners[2].x;
  float highestTop = 0.f;
  RectTransform* newest = nullptr;
  RectTransform* single = nullptr;
  for (auto* label : World::Get().FindObjectsOfType<Label>()) {
    if (label->GetEntity().Name() != "Line") continue;
    auto corners = label->Rect()->WorldCorners();
    highestTop = std::max(highestTop, corners[1].y);
    EXPECT_LE(corners[2].x, panelRight);
    if (label->Text() == reply) newest = label->Rect();
    if (label->Text() == "line 199") single = label->Rect();
  }
  EXPECT_LE(highestTop, panelTop - 70.f) << "the first line sits under the corner buttons";
  ASSERT_NE(newest, nullptr);
  ASSERT_NE(single, nullptr);
  EXPECT_GE(newest->Size().y, 3.f * single->Size().y) << "the long line wraps";
}

TEST_F(ConsoleTest, TheConsoleKeyTogglesItAndItTakesNoTapsButItsToggle) {
  auto& console = OpenConsole();
  Log::Info("hello");
  driver_->Step();
  // The panel covers the top half but lets taps through to the game.
  driver_->Tap({540, 600});
  driver_->Step();
  // The tap at y 600 lies within the panel, so this would be true if the console blocked pointer
  // input.
  EXPECT_FALSE(UI::IsPointerOverUI());
  driver_->Step();

  Input::KeyDown(Key::Console);
  driver_->Step();
  Input::KeyUp(Key::Console);
  EXPECT_FALSE(console.IsOpen());
  // A closed console reports no visible lines, though it keeps them: "hello" is back once it
  // reopens below.
  EXPECT_TRUE(console.VisibleLines().empty());

  // The toggle sits in the top right corner.
  driver_->Tap({1080 - 30, 20});
  driver_->Step(2);
  EXPECT_TRUE(console.IsOpen());
  EXPECT_EQ(console.VisibleLines().back(), "hello");
}

TEST_F(ConsoleTest, ASecondConsoleRemovesItselfAndTheFirstOutlivesSceneLoads) {
  auto& first = OpenConsole();
  // The second console is expected to be destroyed, so the test holds a reference that can be
  // checked afterwards instead of a plain one that would dangle.
  auto second = Templates::Instantiate("DebugConsole").MakeRef();
  driver_->Step();
  EXPECT_FALSE(second);
  EXPECT_FALSE(first.IsDestroyed());
  EXPECT_EQ(World::Get().FindObjectsOfType<DebugConsole>().size(), 1u);
  SceneManager::Register("Next", [] {});
  SceneManager::LoadSceneNow("Next");
  driver_->Step();
  // Comparing addresses proves that the first console itself survived the scene load, not that a
  // new one took its place.
  EXPECT_EQ(World::Get().FindObjectOfType<DebugConsole>(), &first);
}

}  // namespace
}  // namespace engine::testing
