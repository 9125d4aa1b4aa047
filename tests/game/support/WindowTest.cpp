/*
 * Drives the whole program in a real window, frame by frame at a fixed 1/60 s. SetUp makes the
 * device before Launch, which installs the systems and loads the first scene; tests then usually
 * call FinishStartUp before they step, capture and read pixels.
 */
#include "tests/game/support/WindowTest.h"

#include <stdexcept>

#include "engine/Audio/AudioSystem.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "game/GameApp.h"
#include "game/SceneNames.h"
#include "game/frontend/GeneralFunction.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/SdkApp.h"

namespace game::testing {

using namespace Zorbel::SDK::Ads;

WindowTest::WindowTest(std::string title, std::filesystem::path shotFolder, std::string shotPrefix)
    : title_(std::move(title)), shotFolder_(std::move(shotFolder)), shotPrefix_(std::move(shotPrefix)) {}

void WindowTest::SetUp() {
  engine::Log::SetEchoToStderr(false);
  device_ = std::make_unique<FreshDevice>();
  // The skip returns from SetUp and the test body does not run, but TearDown still does, with
  // driver_ null.
  if (auto problem = Launch(); !problem.empty()) GTEST_SKIP() << problem;
  std::filesystem::create_directories(shotFolder_);
}

void WindowTest::TearDown() {
  // The time scale is global, so it is put back even if FinishStartUp failed while it was at four.
  engine::Time::SetTimeScale(1.f);
  // The program ends before its device, whose destructor closes the preferences and removes the
  // settings.
  driver_.reset();
  device_.reset();
}

std::string WindowTest::Launch() {
  try {
    auto driver = std::make_unique<engine::WindowDriver>(engine::WindowDef{
        .title = title_, .referenceWidth = Width, .referenceHeight = Height, .windowHeight = Height});
    driver->GetEngine().AddSystem<engine::AudioSystem>();
    InstallSdk(driver->GetEngine());
    InstallGame(driver->GetEngine());
    ZorbelSupport::RegisterLoadHooks();
    engine::SceneManager::LoadSceneNow(SceneNames::HomeScene);
    // Assigned only once everything has loaded, so a failed launch leaves driver_ as it was.
    driver_ = std::move(driver);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

bool WindowTest::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    driver_->Step(1.f / 60.f);
  }
  // Checks once more after the last step, so a condition met by that frame counts, and maxFrames
  // of 0 still tests it once.
  return condition();
}

void WindowTest::Steps(int frames) {
  for (int i = 0; i < frames; ++i) driver_->Step(1.f / 60.f);
}

void WindowTest::FinishStartUp(int settleFrames) {
  engine::Time::SetTimeScale(4.f);
  // At most 720 frames, which is 12 s of stepped time and 48 s of game time at this scale.
  ASSERT_TRUE(StepUntil([] { return GeneralFunction::intance && GeneralFunction::intance->StartUpFinished(); }, 60 * 12));
  engine::Time::SetTimeScale(1.f);
  Steps(settleFrames);
}

engine::Image WindowTest::Shot(const std::string& name) {
  auto image = driver_->GetRenderSystem().Capture();
  image.SavePng(shotFolder_ / (shotPrefix_ + name + ".png"));
  return image;
}

Rgb WindowTest::At(const engine::Image& image, int x, int y) {
  // Multiplies before dividing to keep precision: in a frame 1080 wide, x = 101 reads column 101 *
  // 1080 / 540 = 202.
  auto c = image.At(x * image.Width() / Width, y * image.Height() / Height);
  return {c.r, c.g, c.b};
}

}  // namespace game::testing
