// A small headless demonstration of the engine's runtime core: a scene with a
// turning entity, a routine that reports on it, a delayed call and stored
// preferences, run on the fixed-delta driver.
#include <cstdio>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "engine/Storage/Preferences.h"

using namespace engine;

namespace {

class Spinner : public Component {
 public:
  float degreesPerSecond = 90.f;

 protected:
  void Start() override {
    StartRoutine([this]() -> Task<> {
      for (int second = 1; second <= 3; ++second) {
        // The wheel turns at 90 degrees a second, so the three reports come after about 90, 180
        // and 270 degrees of turning.
        co_await Delay(1.0);
        std::printf("t=%.2fs  %s turned to %.1f degrees\n", Time::TimeSinceStart(), GetEntity().Name().c_str(),
                    GetTransform().Rotation());
      }
    });
    Invoke([] { std::printf("a delayed call ran after 2.5 s of game time\n"); }, 2.5);
  }
  // Scaling by the frame's time step keeps the speed independent of the frame rate. Advance cuts a
  // step to 0.25 s by default, so one stalled frame turns the wheel by 22.5 degrees at most.
  void Update() override { GetTransform().Rotate(degreesPerSecond * Time::DeltaTime()); }
};

}  // namespace

int main(int argc, char** argv) {
  try {
    // Load builds a fresh Settings that replaces the global one, so Check has to come afterwards.
    // Either may throw on bad input, which ends the program with code 2 before an engine exists.
    Settings::Current() = Settings::Load({}, argc, argv);
    Settings::Current().Check(EngineSettings());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  Log::SetMinimumStderrLevel(LogLevel::Warning);
  HeadlessDriver driver;
  Preferences::InstallFlush(driver.GetEngine());
  SceneManager::Register("Demo", [] {
    auto& wheel = World::Get().CreateEntity("Wheel");
    wheel.AddComponent<Spinner>();
  });
  SceneManager::LoadSceneNow("Demo");
  int runs = Preferences::GetInt("demoRuns") + 1;
  Preferences::SetInt("demoRuns", runs);
  std::printf("core demo run #%d (stored in %s)\n", runs, Preferences::DefaultFile().c_str());
  // Long enough for the last report at about 3 s and the delayed call at 2.5 s.
  driver.RunFor(3.5);
  std::printf("done after %llu frames\n", static_cast<unsigned long long>(Time::FrameCount()));
  return 0;
}
