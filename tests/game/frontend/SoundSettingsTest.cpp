/*
 * Runs the game headlessly and checks the pooled sound effects, the sound and vibration switches
 * and the cross-fading music by reading back what was played. Tests based on SoundTest start from
 * a launched shell, advance simulated time with RunFor or Step, then compare play counts, volumes
 * and scene objects. A toggle flows into stored preferences, which the restart test reads back
 * through a second launch. The store test does without the shell, so that it can plant a stored
 * value before the settings object is made.
 */
#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Storage/Preferences.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "game/frontend/sound/Music.h"
#include "game/frontend/sound/SettingManager.h"
#include "game/frontend/sound/SoundManager.h"
#include "platform/Vibration/Vibration.h"
#include "tests/game/frontend/ShellFixture.h"

namespace game::testing {
namespace {

// The managers are fetched through Instance() on each call and not held, because a test may tear
// the driver down and launch again, after which a kept reference would dangle.
class SoundTest : public StartedShellTest {
 protected:
  void SetUp() override {
    StartedShellTest::SetUp();
    // The pool tests count from ten free sources, so a source still out for that click would fail
    // their first check.
    RunFor(0.5);  // the loading screen's click has played out
  }
  SoundManager& Sound() { return SoundManager::Instance(); }
  SettingManager& Settings() { return SettingManager::Instance(); }
  // Gives -1 when there is no music volume to read, so a test that expects 0 for muted music
  // cannot pass just because no music exists.
  float MusicHeard() { return Audio().MusicVolume().value_or(-1.f); }
};

TEST_F(SoundTest, AFullPoolPlaysNothingUntilASourceHasFinishedItsClip) {
  ASSERT_EQ(Sound().FreeSources(), 10u);
  std::vector<engine::AudioSource*> playing;
  for (int i = 0; i < 10; ++i) playing.push_back(Sound().PlaySfx(SfxType::ThrowKnife, 1.f, false));
  for (auto* source : playing) ASSERT_NE(source, nullptr);
  // The refused request is not recorded as a play either: the count below stays at 10, not 11.
  EXPECT_EQ(Sound().PlaySfx(SfxType::ThrowKnife, 1.f, false), nullptr);  // the eleventh
  EXPECT_EQ(Plays("throw_knife"), 10u);
  // All ten started in the same frame with the same clip, so waiting out one clip length plus a
  // margin frees them all.
  RunFor(playing[0]->Clip()->Length() + 0.05);
  EXPECT_EQ(Sound().FreeSources(), 10u);
  auto* reused = Sound().PlaySfx(SfxType::EatApple, 0.6f, false);
  // The source must be one of the original ten, which shows that the pool recycles. Its volume
  // must be the new 0.6, not the 1.0 left from its earlier use.
  EXPECT_NE(std::find(playing.begin(), playing.end(), reused), playing.end());
  EXPECT_EQ(reused->Volume(), 0.6f);
}

TEST_F(SoundTest, ALoopingSourceStaysOutOfThePoolUntilHandedBack) {
  auto* loop = Sound().PlaySfx(SfxType::GetKnifeRandom, 1.f, true);
  ASSERT_NE(loop, nullptr);
  RunFor(2.0);
  // One of the ten is out, and no amount of waiting returns it, because a looping clip has no end.
  EXPECT_EQ(Sound().FreeSources(), 9u);
  EXPECT_TRUE(loop->IsPlaying());
  auto handle = engine::MakeRef(loop);
  Shell().StartRoutine([handle] { return SoundManager::Instance().ReturnToPool(handle, 0.0); });
  // If the second return were counted, the pool would report 11 free sources and could hand the
  // same one to two callers.
  Shell().StartRoutine([handle] { return SoundManager::Instance().ReturnToPool(handle, 0.0); });  // twice is once
  Step(2);
  EXPECT_EQ(Sound().FreeSources(), 10u);
  EXPECT_FALSE(loop->GetEntity().ActiveSelf());
}

TEST_F(SoundTest, SoundOffMutesTheMusicAtOnceStopsNewEffectsAndOnBringsTheMusicBackAtItsVolume) {
  ASSERT_NEAR(MusicHeard(), 0.6f, 1e-4f);
  auto* playing = Sound().PlaySfx(SfxType::BoardInit, 0.6f, false);
  ASSERT_NE(playing, nullptr);
  Settings().ToggleSound();
  // No frame runs between the toggle and this check, so the muting has to happen inside
  // ToggleSound itself.
  EXPECT_EQ(MusicHeard(), 0.f);
  EXPECT_EQ(Sound().PlaySfx(SfxType::ClickUI, 1.f, false), nullptr);
  EXPECT_TRUE(playing->IsPlaying());  // what already plays finishes
  Settings().ToggleSound();
  EXPECT_NEAR(MusicHeard(), 0.6f, 1e-4f);
  EXPECT_NE(Sound().PlaySfx(SfxType::ClickUI, 1.f, false), nullptr);
}

TEST_F(SoundTest, TheFirstRowOfAKindGivesItsClip) {
  auto clip = engine::AudioSystem::Current()->LoadClip("win");
  // Goes in at the front so that it precedes any row already there for HitBoard; appended, it
  // could be hidden by an earlier one.
  Sound().SfxMappers.insert(Sound().SfxMappers.begin(), SfxMapper{SfxType::HitBoard, "win", clip});
  auto* source = Sound().PlaySfx(SfxType::HitBoard, 1.f, false);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Clip()->Name(), "win");
}

TEST_F(SoundTest, TheSettingsPopupTogglesAndShowsItsPicturesAndVibratesOnlyWhenOn) {
  // Searches inactive objects too, since the picture for the state not in force is switched off.
  // The result is dereferenced unchecked, so the name must exist in the scene.
  auto active = [](const char* name) { return engine::World::Get().Find(name, engine::FindMode::IncludeInactive)->ActiveSelf(); };
  // The icons the player sees beside a row's label.
  auto icons = [](const char* row) {
    std::vector<std::string> shown;
    for (auto* image : engine::World::Get().Find(row, engine::FindMode::IncludeInactive)->GetComponentsInChildren<engine::UiImage>())
      if (image->SpriteName().starts_with("icon_")) shown.push_back(image->SpriteName());
    return shown;
  };
  using Names = std::vector<std::string>;
  EXPECT_TRUE(active("SoundOn"));
  EXPECT_FALSE(active("SoundOff"));
  Shell().ShowPopup(UiGameConstants::SettingUI);
  RunFor(0.6);
  // Counted after the popup has opened, so only the clicks caused by the taps below make a
  // difference.
  const auto clicks = Plays("click_ui");
  TapElement("SoundButton");
  EXPECT_FALSE(Settings().soundOn());
  EXPECT_TRUE(active("SoundOff"));
  EXPECT_FALSE(active("SoundOn"));
  EXPECT_EQ(icons("SoundRow"), Names{"icon_sound_off"});
  EXPECT_EQ(Plays("click_ui"), clicks);  // switching off is silent
  TapElement("SoundButton");
  EXPECT_EQ(icons("SoundRow"), Names{"icon_sound_on"});
  EXPECT_EQ(Plays("click_ui"), clicks + 1);  // switching on is heard

  TapElement("VibrateButton");
  EXPECT_FALSE(Settings().vibrateOn());
  EXPECT_TRUE(active("VibrateOff"));
  EXPECT_EQ(icons("VibrateRow"), Names{"icon_vibration_off"});
  EXPECT_TRUE(platform::Vibration::Calls().empty());
  TapElement("VibrateButton");
  EXPECT_TRUE(active("VibrateOn"));
  EXPECT_EQ(icons("VibrateRow"), Names{"icon_vibration"});
  // The record is not cleared in between, so 1 covers both taps: nothing for switching off, one
  // call for switching on.
  EXPECT_EQ(platform::Vibration::Calls().size(), 1u);
  EXPECT_TRUE(engine::Log::Contains("Vibrate: "));
}

TEST_F(SoundTest, SoundSettingsSurviveARestart) {
  EXPECT_TRUE(Settings().soundOn());
  EXPECT_TRUE(Settings().vibrateOn());
  Settings().ToggleSound();
  Step();
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(engine::Preferences::GetInt("sound", -1), 0);
  // Vibration was not toggled, so nothing was written for it, and its "on" after the restart comes
  // from the default.
  EXPECT_FALSE(engine::Preferences::HasKey("vibrate"));

  // The program starts again on the same device.
  driver_.reset();
  // The device folder outlives the driver, so the second launch opens the same preferences file as
  // the first.
  engine::Preferences::Open(device_->Folder() / "preferences.sqlite3");
  driver_ = std::make_unique<engine::HeadlessDriver>();
  driver_->GetEngine().AddSystem<engine::AudioSystem>();
  Zorbel::SDK::Ads::InstallSdk(driver_->GetEngine());
  InstallGame(driver_->GetEngine());
  Launch();
  Step(2);
  EXPECT_FALSE(Settings().soundOn());
  EXPECT_TRUE(Settings().vibrateOn());
  // Zero and not -1: the music is there after the restart, but muted.
  EXPECT_EQ(MusicHeard(), 0.f);
}

// Made on demand (no scene holds one): an object named after the type that
// outlives scene loads. Any stored value but 1 is off; a missing key is on.
TEST(SettingManagerStoreTest, MadeOnDemandItOutlivesSceneLoadsAndReadsValuesOtherThanOneAsOff) {
  FreshDevice device;
  engine::HeadlessDriver driver;
  engine::Preferences::SetInt("sound", 2);
  auto& settings = SettingManager::Instance();
  // The stored 2 would count as true in a plain non-zero test; only a comparison with 1 gives off.
  EXPECT_FALSE(settings.soundOn());
  EXPECT_TRUE(settings.vibrateOn());
  EXPECT_EQ(engine::World::Get().Find("SettingManager"), &settings.GetEntity());
  engine::SceneManager::Register("Empty", [] {});
  engine::SceneManager::LoadSceneNow("Empty");
  driver.Step();
  EXPECT_FALSE(settings.IsDestroyed());
  EXPECT_EQ(&SettingManager::Instance(), &settings);
}

TEST_F(SoundTest, MusicCrossFadesInFiveStepsAndIgnoresNoneAndTheSamePiece) {
  auto& holder = engine::World::Get().CreateEntity("MusicPlayer");
  auto& source = holder.AddComponent<engine::AudioSource>();
  auto& music = holder.AddComponent<Music>();
  music.musicClips = {"", "music_main"};
  music.audioSource = engine::MakeRef(&source);
  // A baseline, because the launched shell may have played this clip already.
  const auto plays = Plays("music_main");
  music.Play(Music::Type::None);
  Step();
  // A fade would have lowered the volume to 0.8 within this frame, so 1 shows that None started
  // nothing.
  EXPECT_EQ(source.Volume(), 1.f);
  // The change fades what is there first: 0.2 every 0.1 s, 0.5 s from full volume.
  music.Play(Music::Type::MainMusic);
  Step();
  EXPECT_NEAR(source.Volume(), 0.8f, 1e-4f);
  // The first step came at once, giving 0.8. About 0.35 s later the fade is still under way, so
  // the clip has not been started. Another 0.15 s completes the five steps (0.8, 0.6, 0.4, 0.2,
  // 0), and the clip starts at full volume.
  RunFor(0.35);
  EXPECT_EQ(Plays("music_main"), plays);
  RunFor(0.15);
  EXPECT_EQ(Plays("music_main"), plays + 1);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.Volume(), 1.f);
  music.Play(Music::Type::MainMusic);  // already playing
  // Twice the length of a fade, long enough for a wrongly restarted piece to show up in the play
  // count.
  RunFor(1.0);
  EXPECT_EQ(Plays("music_main"), plays + 1);
  EXPECT_EQ(source.Volume(), 1.f);
  EXPECT_TRUE(music.IsMuted());
}

}  // namespace
}  // namespace game::testing
