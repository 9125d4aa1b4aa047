// The engine's media demonstration: a window (or, with --headless, an
// off-screen frame) with a turning wheel, sparks, text and a button that
// counts its clicks; a tap beside the button turns the wheel the other way.
// It quits on the window's close button, or after --frames N; --screenshot
// FILE saves the last frame as a PNG; --debug opens the debug console (F1
// toggles it). Headless runs tap the button once, on frame 30.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/App/Input.h"
#include "engine/App/WindowDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "engine/Render/Camera.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiImage.h"
#include "engine/UI/UiSystem.h"

using namespace engine;

namespace {

constexpr const char* WheelSprite = "demo-wheel";

class Spinner : public Component {
 public:
  float degreesPerSecond = 90.f;

 protected:
  // The direction flips before the rotation is applied, so the frame that sees the tap already
  // turns the new way.
  void Update() override {
    // Taps on the UI are the UI's; any other tap turns the wheel around.
    if (Input::GetMouseButtonDown() && !UI::IsPointerOverUI()) degreesPerSecond = -degreesPerSecond;
    GetTransform().Rotate(degreesPerSecond * Time::DeltaTime());
  }
};

// Written by the button's click listener and read by Report once the frames have run.
int clicks = 0;
// Where the button's centre is on the reference-sized screen.
constexpr Vec2 ButtonCentre{540.f, 1920.f - 340.f};

// A wooden disc with rings and a notch, so that its turning shows.
Image MakeWheelImage(int size) {
  // Pixels outside the disc are skipped, so they keep whatever the Image constructor gave them.
  Image image(size, size);
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Adding 0.5 samples pixel centres, which keeps the disc symmetric: with size 400, r is 200
      // and the offsets run from -199.5 to 199.5.
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      float d = std::sqrt(dx * dx + dy * dy);
      if (d > r) continue;
      // Maps the sine to 0..1. One light and dark ring takes 2 pi / 0.35, about 18 pixels of
      // radius.
      float ring = 0.5f + 0.5f * std::sin(d * 0.35f);
      float angle = std::atan2(dy, dx);
      // The angle -pi/2 points toward row 0, and the tolerance makes a wedge 0.24 radians wide.
      // For r = 200 it starts 110 pixels from the centre.
      bool notch = d > r * 0.55f && std::abs(angle + std::numbers::pi_v<float> / 2) < 0.12f;
      // With ring in 0..1 the channels span 150-190, 95-120 and 45-55, so the casts to a byte
      // cannot overflow.
      Color8 c{static_cast<std::uint8_t>(150 + 40 * ring), static_cast<std::uint8_t>(95 + 25 * ring),
               static_cast<std::uint8_t>(45 + 10 * ring), 255};
      // The 8-pixel rim overrides the rings, and the notch is tested after it so that it cuts
      // through the rim too.
      if (d > r - 8.f) c = {90, 55, 25, 255};
      if (notch) c = {245, 235, 210, 255};
      image.Set(x, y, c);
    }
  }
  return image;
}

void BuildScene() {
  if (!Sprites::Has(WheelSprite)) Sprites::Add(WheelSprite, MakeWheelImage(400));
  auto& world = World::Get();
  auto& cameraEntity = world.CreateEntity("Main Camera");
  cameraEntity.SetTag("MainCamera");
  auto& camera = cameraEntity.AddComponent<Camera>();
  camera.SetOrthographicSize(9.6f);  // 100 pixels per unit on a 1920-pixel-high frame
  camera.SetBackgroundColor(Color::FromRgba8(28, 36, 52));

  auto& wheel = world.CreateEntity("Wheel");
  wheel.GetTransform().SetPosition({0.f, 3.f});
  wheel.AddComponent<SpriteRenderer>().SetSprite(WheelSprite);
  wheel.AddComponent<Spinner>();

  // A separate entity at the wheel's position rather than its child, so the wheel's rotation does
  // not reach the sparks' transform.
  auto& sparks = world.CreateEntity("Sparks");
  sparks.GetTransform().SetPosition({0.f, 3.f});
  // At 40 sparks a second, each living 0.6 to 1.2 s, somewhere around 24 to 48 are alive once the
  // system has been running for a while.
  auto& ps = sparks.AddComponent<ParticleSystem>(ParticleSystemDef{
      .loop = true,
      .lifetime = {0.6f, 1.2f},
      .speed = {2.f, 4.f},
      .size = {0.12f, 0.25f},
      .gravity = {0.f, -6.f},
      .rate = 40.f,
      .colorOverLife = {{0.f, Color{1.f, 0.9f, 0.4f, 1.f}}, {1.f, Color{1.f, 0.3f, 0.1f, 0.f}}},
      .seed = 2024});
  ps.SetSortingLayer("Foreground");
}

void AddText(RenderSystem& render) {
  // The text is measured on each draw because the counter line changes width as its numbers grow.
  // Half of the leftover width becomes the left margin, which centres it.
  render.AddScreenPass({.draw = [](Painter& p) {
    TextStyle title{.face = FontFace::Bold, .size = 72.f};
    const char* text = "Woodspin engine demo";
    Vec2 size = p.MeasureText(text, title);
    p.DrawText(text, {(p.Width() - size.x) * 0.5f, p.Height() * 0.62f}, title);
    // snprintf cuts the line to the buffer, so an unusually long time cannot write past its end.
    char line[96];
    std::snprintf(line, sizeof line, "frame %llu   t = %.1f s", static_cast<unsigned long long>(Time::FrameCount()),
                  Time::TimeSinceStart());
    TextStyle small{.size = 44.f, .color = Color::FromRgba8(200, 210, 230)};
    Vec2 lineSize = p.MeasureText(line, small);
    p.DrawText(line, {(p.Width() - lineSize.x) * 0.5f, p.Height() * 0.62f + 110.f}, small);
  }});
}

// Creates a child of `parent` whose two anchors are the same point, with `position` as the offset
// from it. Callers reach the new entity through the returned rect to add what it shows.
RectTransform& UiElement(const std::string& name, Entity& parent, Vec2 anchor, Vec2 size, Vec2 position) {
  auto& e = World::Get().CreateEntity(name, &parent);
  auto& rect = e.AddComponent<RectTransform>();
  rect.SetAnchors(anchor, anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

void BuildUi(Engine& engine, bool debug) {
  engine.AddSystem<UiSystem>();
  auto& root = World::Get().CreateEntity("Canvas");
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>();
  root.AddComponent<CanvasRaycaster>();

  auto& count = UiElement("Count", root, {0.5f, 0.f}, {900.f, 80.f}, {0.f, 520.f});
  auto& countLabel = count.GetEntity().AddComponent<Label>();
  countLabel.SetFontSize(48.f);
  countLabel.SetAlignment(TextAlignment::MiddleCenter);
  countLabel.SetText("tap the button");
  countLabel.SetRaycastTarget(false);

  // ButtonCentre repeats this placement for the simulated tap: the button sits 340 above the
  // bottom centre, which is 1920 - 340 = 1580 when counted down from the top. Moving the button
  // means changing both.
  auto& button = UiElement("Button", root, {0.5f, 0.f}, {560.f, 160.f}, {0.f, 340.f});
  button.GetEntity().AddComponent<UiImage>().SetColor(Color::FromRgba8(214, 140, 60));
  auto& caption = UiElement("Caption", button.GetEntity(), {0.5f, 0.5f}, {560.f, 160.f}, {});
  auto& captionLabel = caption.GetEntity().AddComponent<Label>();
  captionLabel.SetText("<b>Tap me</b>");
  captionLabel.SetFontSize(64.f);
  captionLabel.SetAlignment(TextAlignment::MiddleCenter);
  // The caption is as large as the button and lies on it, so it gives up raycasts and leaves the
  // taps to the button.
  captionLabel.SetRaycastTarget(false);
  // The listener captures a handle instead of a raw pointer, so it can test whether the label
  // still exists before setting its text.
  auto label = MakeRef(&countLabel);
  button.GetEntity().AddComponent<Button>().AddClickListener([label] {
    ++clicks;
    if (label) {
      // Only a count of one drops the plural ending: "clicked 1 time", then "clicked 2 times".
      label->SetText("clicked <color=#FFD27A>" + std::to_string(clicks) + "</color> time" + (clicks == 1 ? "" : "s"));
    }
  });

  if (debug) {
    // The template has to be loaded before it can be instantiated by name. Doing this only for
    // --debug means a plain run does not read the UI templates here.
    Templates::LoadFolder(GameDataFolder() / "engine" / "ui");
    Templates::Instantiate("DebugConsole");
    Log::Info("debug console open; F1 toggles it");
  }
}

// Has to run while the driver is alive, because the clock belongs to the current engine and falls
// back to a reset idle clock after it. An entity that is not found is reported as zero.
void Report() {
  auto* wheel = World::Get().Find("Wheel");
  auto* sparks = World::Get().Find("Sparks");
  std::printf("after %llu frames (%.2f s): wheel turned to %.1f degrees, %d sparks alive, %d button clicks\n",
              static_cast<unsigned long long>(Time::FrameCount()), Time::TimeSinceStart(),
              wheel ? wheel->GetTransform().Rotation() : 0.f,
              sparks ? sparks->GetComponent<ParticleSystem>()->ParticleCount() : 0, clicks);
}

void Save(RenderSystem& render, const std::string& file) {
  // An empty name means --screenshot was not given.
  if (file.empty()) return;
  render.SaveScreenshot(file);
  std::printf("saved the last frame to %s\n", file.c_str());
}

int Usage() {
  std::fprintf(stderr,
               "usage: engine-demo [--headless] [--frames N] [--screenshot FILE.png] [--debug] [--set key=value]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> rest;
  try {
    // Takes the --set options out and leaves the others in `rest`. The loop below starts at index
    // 0 and rejects what it does not know, so `rest` must hold options only, without the program
    // name.
    Settings::Current().ApplyArguments(argc, argv, &rest);
    Settings::Current().Check(EngineSettings());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  bool headless = false;
  bool debug = false;
  // Negative means not given: a headless run then takes 120 frames and a window stays open until
  // it is closed. An explicit 0 is accepted and steps no frames.
  int frames = -1;
  std::string screenshot;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "--headless") {
      headless = true;
    } else if (rest[i] == "--debug") {
      debug = true;
    } else if (rest[i] == "--frames" && i + 1 < rest.size()) {
      char* end = nullptr;
      frames = static_cast<int>(std::strtol(rest[++i].c_str(), &end, 10));
      // strtol stops at the first character it cannot use, so "12x" leaves `end` on the x and is
      // refused, as is a negative count.
      if (*end != '\0' || frames < 0) return Usage();
    } else if (rest[i] == "--screenshot" && i + 1 < rest.size()) {
      screenshot = rest[++i];
    } else {
      // Also reached when --frames or --screenshot comes last without its value.
      return Usage();
    }
  }
  Log::SetMinimumStderrLevel(LogLevel::Warning);

  try {
    if (headless) {
      if (frames < 0) frames = 120;
      HeadlessDriver driver;
      // The headless driver is given its RenderSystem here, before the scene is built, while the
      // window driver supplies its own through GetRenderSystem.
      auto& render = driver.GetEngine().AddSystem<RenderSystem>();
      BuildScene();
      AddText(render);
      BuildUi(driver.GetEngine(), debug);
      std::printf("headless: %d frames of %.4f s into a %dx%d off-screen frame\n", frames, driver.FrameSeconds(),
                  render.Width(), render.Height());
      int before = std::min(frames, 30);
      driver.Step(before);
      // The tap is sent only when at least two frames remain after it. With 120 frames that is 30,
      // the tap, then 90; with 31 or fewer there is no tap.
      if (frames > before + 1) driver.Tap(ButtonCentre);
      driver.Step(frames - before);
      Report();
      Save(render, screenshot);
      return 0;
    }
    WindowDriver driver;
    BuildScene();
    AddText(driver.GetRenderSystem());
    BuildUi(driver.GetEngine(), debug);
    std::printf("window open; close it to quit (Escape is the back key, F12 saves a screenshot)\n");
    if (frames >= 0) {
      // Each step is given 1/60 s whatever the real time taken, so 120 frames amount to about 2 s
      // of game time. Closing the window ends the loop early.
      for (int i = 0; i < frames && !driver.QuitRequested(); ++i) driver.Step(1.f / 60.f);
    } else {
      driver.Run();
    }
    Report();
    Save(driver.GetRenderSystem(), screenshot);
  } catch (const std::exception& e) {
    // Failures while running return 1; bad settings or arguments return 2.
    std::fprintf(stderr, "engine-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
