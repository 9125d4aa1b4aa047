/*
 * Follows the screen fader through its animator state and its image's alpha and enabled flag while
 * frames are stepped. The fixture launches the home scene without running the start-up, so a test
 * that needs a settled fader must first let the launch's own fade-in finish.
 */
#include "engine/Core/Time.h"
#include "engine/Render/Animator.h"
#include "game/frontend/ScreenFader.h"
#include "tests/game/frontend/ShellFixture.h"

namespace game::testing {
namespace {

class ScreenFaderTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Launch();
  }
  ScreenFader& Fader() { return *ScreenFader::instance; }
  engine::UiImage& Image() { return *Fader().GetEntity().GetComponent<engine::UiImage>(); }
  engine::Animator& Machine() { return *Fader().GetEntity().GetComponent<engine::Animator>(); }
};

TEST_F(ScreenFaderTest, EachSceneFadesInAfterItsLoadAndTheImageGoesOffAfterTheFade) {
  // The launch has already loaded the home scene, so this order makes both loads a change of
  // scene.
  for (const char* scene : {SceneNames::GameScene, SceneNames::HomeScene}) {
    SCOPED_TRACE(scene);
    engine::SceneManager::LoadSceneNow(scene);
    EXPECT_EQ(Machine().CurrentState(), "ScreenFader_In");
    EXPECT_TRUE(Image().Enabled());
    // 12 frames land inside the fade; the 12 after them reach 0.4 s, past its end.
    RunFor(0.2);
    EXPECT_GT(Image().Alpha(), 0.f);
    EXPECT_LT(Image().Alpha(), 1.f);
    RunFor(0.2);
    EXPECT_FALSE(Image().Enabled());
  }
}

// Faders kept across the load: one clear, one dark but disabled.
TEST_F(ScreenFaderTest, AClearFaderAndADisabledOneIgnoreALoad) {
  auto kept = [] {
    auto& e = engine::Templates::Instantiate("ScreenFader");
    engine::World::Get().DontDestroyOnLoad(e);
    return e.GetComponent<ScreenFader>();
  };
  auto* clear = kept();
  clear->FadeIn();
  auto* dark = kept();
  dark->SetEnabled(false);
  // Lets the clear fader finish and its image go off before the load.
  RunFor(0.5);
  engine::SceneManager::LoadSceneNow(SceneNames::GameScene);
  RunFor(0.5);
  auto parts = [](ScreenFader* f) {
    return std::make_pair(f->GetEntity().GetComponent<engine::Animator>(), f->GetEntity().GetComponent<engine::UiImage>());
  };
  auto [clearMachine, clearImage] = parts(clear);
  EXPECT_EQ(clearMachine->CurrentState(), "ScreenFader_In");
  EXPECT_FALSE(clearImage->Enabled());
  auto [darkMachine, darkImage] = parts(dark);
  EXPECT_EQ(darkMachine->CurrentState(), "ScreenFader_Out");
  EXPECT_TRUE(darkImage->Enabled());
  EXPECT_EQ(darkImage->Alpha(), 1.f);
}

TEST_F(ScreenFaderTest, FadeOutDarkensAndItsCompletionWaitsWhileTheGameIsPaused) {
  // The launch's fade-in ends here and its image goes off, so the enabled image below is FadeOut's
  // work.
  RunFor(0.5);
  Fader().FadeOut();  // no callback: only the darkening
  EXPECT_TRUE(Image().Enabled());
  // A count rather than a flag, so a callback run twice would show as 2.
  int done = 0;
  Fader().FadeOut([&done] { ++done; });
  engine::Time::SetTimeScale(0.f);
  // 60 frames pass while game time stands still; with the scale back at 1, 24 frames are enough
  // for the callback.
  RunFor(1.0);
  EXPECT_EQ(done, 0);
  engine::Time::SetTimeScale(1.f);
  RunFor(0.4);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Machine().CurrentState(), "ScreenFader_Out");
  EXPECT_EQ(Image().Alpha(), 1.f);
}

}  // namespace
}  // namespace game::testing
