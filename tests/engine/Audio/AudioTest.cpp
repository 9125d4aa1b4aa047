/*
 * Tests audio sources and clips on a headless engine, using small WAV files written into a
 * temporary asset folder. The AudioTest fixture points the global asset setting at that folder
 * before it adds the audio system, and the tests then step the driver's clock and read back what
 * the null backend recorded. Fixtures derived from it ask for the mixer backend instead, with an
 * environment variable set beforehand so that the audio device opens silently or fails to open.
 */
#include "engine/Audio/AudioSystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Audio/NullAudioBackend.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

// Low byte first, as WAV requires, whatever the machine's own order: 8000 is 0x1F40 and is written
// as 40 1F.
void Put16(std::ofstream& out, std::uint16_t v) { out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); }
void Put32(std::ofstream& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A 16-bit PCM tone; `declaredSeconds` lets a test claim more data than it holds.
void WriteWav(const std::filesystem::path& path, double seconds, int frequency = 8000, int channels = 1,
              double declaredSeconds = -1) {
  const auto frames = static_cast<std::uint32_t>(seconds * frequency);
  // A negative length means the header tells the truth. Otherwise the header counts come from the
  // declared length, while the loop at the end still writes just the real frames.
  const auto declared = declaredSeconds < 0 ? frames : static_cast<std::uint32_t>(declaredSeconds * frequency);
  // Bytes per frame: 2 for each channel's 16-bit sample, so 4 in stereo.
  const std::uint32_t blockAlign = 2 * channels;
  std::ofstream out(path, std::ios::binary);
  out << "RIFF";
  // The 48 bytes besides the samples are WAVE (4), the LIST chunk (8 + 4), the fmt chunk (8 + 16)
  // and the data header (8).
  Put32(out, 48 + declared * blockAlign);
  out << "WAVE" << "LIST";  // an unrelated chunk first, as some tools write
  Put32(out, 4);
  out << "INFO";
  out << "fmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(channels));
  Put32(out, static_cast<std::uint32_t>(frequency));
  // Bytes per second: 8000 Hz mono gives 8000 * 2 = 16000.
  Put32(out, frequency * blockAlign);
  Put16(out, static_cast<std::uint16_t>(blockAlign));
  Put16(out, 16);
  out << "data";
  Put32(out, declared * blockAlign);
  for (std::uint32_t i = 0; i < frames; ++i) {
    auto sample = static_cast<std::int16_t>(8000 * std::sin(i * 0.1));
    for (int c = 0; c < channels; ++c) Put16(out, static_cast<std::uint16_t>(sample));
  }
}

class AudioTest : public ::testing::Test {
 public:
  // The members are built before this body runs, so the folder and the engine exist already.
  // Derived fixtures pass their own def to choose another backend.
  explicit AudioTest(AudioDef def = {}) {
    std::filesystem::create_directories(folder_ / "sound");
    Settings::Current().Set("assetFolder", folder_.string());
    WriteWav(SoundPath("click"), 0.25);
    WriteWav(SoundPath("theme"), 1.0, 22050, 2);
    // Cleared before the system is added, not after, so messages logged while the backend opens
    // are still there for a test to find.
    Log::Clear();
    audio = &driver.GetEngine().AddSystem<AudioSystem>(def);
  }
  ~AudioTest() override {
    // Settings::Current() outlives the fixture, so the path of a folder about to go must not stay
    // in it.
    Settings::Current().Set("assetFolder", "");
  }
  std::filesystem::path SoundPath(const std::string& name) const { return folder_ / "sound" / (name + ".wav"); }

  // Makes a new entity on each call, so a test can have several sources playing side by side.
  AudioSource& Source(const AudioSourceDef& def = {.clip = "click"}) {
    return World::Get().CreateEntity("Speaker").AddComponent<AudioSource>(def);
  }
  // Dereferences without a check: for tests in which the null backend is the one running.
  NullAudioBackend& Null() { return *audio->NullBackend(); }

  // Order matters: folder_ is initialised from tempFolder_, and the driver, declared later, is
  // destroyed before the folder its clips came from.
  testsupport::TempFolder tempFolder_;
  std::filesystem::path folder_ = tempFolder_.Path();
  HeadlessDriver driver;
  AudioSystem* audio = nullptr;
};

TEST_F(AudioTest, OneShotsAreRecordedAtTheSourceVolumeAndOverlap) {
  auto& source = Source({.clip = "", .volume = 0.5f});
  auto click = audio->LoadClip("click");
  // 30 steps bring the clock to 0.5 seconds and the 6 further on to 0.6, the times expected below.
  driver.Step(30);
  source.PlayOneShot(click, 0.6f);
  driver.Step(6);
  source.PlayOneShot(click);

  ASSERT_EQ(Null().Plays().size(), 2u);
  const auto& first = Null().Plays()[0];
  EXPECT_EQ(first.clip, "click");
  // The source's volume times the shot's scale: 0.5 * 0.6 = 0.3. The second shot gives no scale
  // and is heard at the source's 0.5.
  EXPECT_NEAR(first.volume, 0.3f, 1e-6f);
  EXPECT_FALSE(first.loop);
  EXPECT_NEAR(first.time, 0.5, 1e-6);
  EXPECT_NEAR(Null().Plays()[1].volume, 0.5f, 1e-6f);
  EXPECT_NEAR(Null().Plays()[1].time, 0.6, 1e-6);
  EXPECT_FALSE(source.IsPlaying());  // one-shots leave the main clip alone
}

TEST_F(AudioTest, ClipPlaysForItsLengthUnlessLoopingAndStopEndsIt) {
  struct Case {
    bool loop;
    bool playingAfterLength;
  };
  for (auto [loop, playingAfterLength] : {Case{false, false}, Case{true, true}}) {
    auto& source = Source({.clip = "click", .loop = loop});
    source.Play();
    // The click lasts 0.25 seconds: it is still playing at 0.2, and the next 0.1 takes it past its
    // end unless it loops.
    driver.RunFor(0.2);
    EXPECT_TRUE(source.IsPlaying()) << loop;
    driver.RunFor(0.1);
    EXPECT_EQ(source.IsPlaying(), playingAfterLength) << loop;
    EXPECT_EQ(Null().Plays().back().loop, loop);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
  }
}

TEST_F(AudioTest, MuteSilencesWithoutStoppingAndVolumeChangesAreHeardAtOnce) {
  auto& source = Source({.clip = "click", .volume = 0.8f, .loop = true, .mute = true});
  source.Play();
  source.PlayOneShot(source.Clip(), 0.5f);
  // Muted plays are recorded at volume 0 and not dropped, so the loop goes on and can be heard
  // again after unmuting.
  EXPECT_EQ(Null().Plays()[0].volume, 0.f);
  EXPECT_EQ(Null().Plays()[1].volume, 0.f);
  EXPECT_TRUE(source.IsPlaying());

  source.SetMute(false);
  EXPECT_NEAR(*Null().AudibleVolume(source.Voice()), 0.8f, 1e-6f);
  source.SetVolume(0.25f);
  EXPECT_NEAR(*Null().AudibleVolume(source.Voice()), 0.25f, 1e-6f);
  source.SetVolume(3.f);  // volumes stop at full
  EXPECT_EQ(*Null().AudibleVolume(source.Voice()), 1.f);
}

TEST_F(AudioTest, MusicFromATemplatePlaysOnAwakeMutesAndIsReplacedByTheNext) {
  Entity& e = Templates::Build(nlohmann::json::parse(R"({
    "name": "Music", "components": [
      {"type": "AudioSource", "clip": "theme", "loop": true, "volume": 0.7, "playOnAwake": true, "channel": "Music"}
    ]})"));
  auto& music = *e.GetComponent<AudioSource>();
  // One play is recorded although nothing called Play: building the template was enough, through
  // playOnAwake.
  ASSERT_EQ(Null().Plays().size(), 1u);
  EXPECT_EQ(Null().Plays()[0].channel, AudioChannel::Music);
  // Three times the length of the theme, so it can still be playing only because it loops.
  driver.RunFor(3.0);
  EXPECT_TRUE(music.IsPlaying());

  music.SetMute(true);
  EXPECT_EQ(Null().MusicVolume(), 0.f);
  music.SetMute(false);
  EXPECT_NEAR(*Null().MusicVolume(), 0.7f, 1e-6f);

  // The Music channel holds one track at a time, so starting this source ends the other without a
  // call to its Stop.
  auto& next = Source({.clip = "click", .channel = AudioChannel::Music});
  next.Play();
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_TRUE(next.IsPlaying());
}

TEST_F(AudioTest, SourceOffPlaysNothingAndSwitchingOffStopsIt) {
  auto& source = Source();
  source.GetEntity().SetActive(false);
  source.Play();
  EXPECT_TRUE(Null().Plays().empty());
  EXPECT_TRUE(Log::Contains("not active"));

  // A pooled source: switched on, played, switched off again.
  source.GetEntity().SetActive(true);
  source.SetLoop(true);
  source.Play();
  // Kept before switching off, so the backend can be asked about this very voice afterwards; an
  // empty answer means it has ended there too, not just in the source.
  const VoiceId voice = source.Voice();
  EXPECT_TRUE(source.IsPlaying());
  source.GetEntity().SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_FALSE(Null().AudibleVolume(voice).has_value());
}

TEST_F(AudioTest, ClipLengthComesFromTheFileAndATruncatedFilePlaysWhatItHas) {
  // Holds 0.5 seconds of sound, but its header claims 4.
  WriteWav(SoundPath("cut"), 0.5, 11025, 2, 4.0);
  EXPECT_NEAR(audio->LoadClip("click")->Length(), 0.25, 1e-6);
  auto theme = audio->LoadClip("theme");
  EXPECT_NEAR(theme->Length(), 1.0, 1e-6);
  EXPECT_EQ(theme->Channels(), 2);
  EXPECT_EQ(theme->Frequency(), 22050);
  // The wider tolerance covers rounding in WriteWav: 0.5 * 11025 is cut to 5512 frames, slightly
  // under half a second.
  EXPECT_NEAR(audio->LoadClip("cut")->Length(), 0.5, 1e-3);
  // Loading a name twice gives the same clip, not a second copy.
  EXPECT_EQ(audio->LoadClip("click"), audio->LoadClip("click"));
}

TEST_F(AudioTest, UnusableClipsAreReportedAndPlayNothing) {
  std::ofstream(SoundPath("noise"), std::ios::binary) << "this is not a sound file at all";
  std::ofstream(SoundPath("short"), std::ios::binary) << "RIFF";
  {
    std::ofstream out(SoundPath("nofmt"), std::ios::binary);
    // The zero bytes come from std::string because streaming a literal would stop at the first
    // one. The result has a data chunk but no fmt chunk before it.
    out << "RIFF" << std::string(4, '\0') << "WAVE" << "data" << std::string(4, '\0');
  }
  // A valid WAV one level above the sound folder, so "../outside" has to be refused for where it
  // points and not for its contents.
  WriteWav(folder_ / "outside.wav", 0.1);
  for (const char* name : {"missing", "noise", "short", "nofmt", "../outside", ""}) {
    // Cleared for each name, so an error logged for one cannot count for the next.
    Log::Clear();
    EXPECT_EQ(audio->LoadClip(name), nullptr) << name;
    EXPECT_GE(Log::CountAt(LogLevel::Error), 1u) << name;
  }
  auto& source = Source({.clip = "missing"});
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(Null().Plays().empty());
}

TEST_F(AudioTest, BadFieldsInTemplatesAreReportedByName) {
  auto description = nlohmann::json::parse(R"({"name": "Bad", "components": [
    {"type": "AudioSource", "channel": "Radio"}]})");
  EXPECT_THROW(
      {
        try {
          Templates::Build(description);
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find("AudioSource.channel"), std::string::npos) << e.what();
          // Rethrown so that EXPECT_THROW still sees the exception after its message has been
          // checked.
          throw;
        }
      },
      std::runtime_error);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // With overwrite false a value already set stays in force. The name is kept as a bare pointer
  // and has to outlive the object, as string literals do.
  ScopedEnv(const char* name, const char* value, bool overwrite) : name_(name) {
    // Copied into a string, since setenv may invalidate what getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, overwrite ? 1 : 0);
  }
  ~ScopedEnv() {
    // A variable that was not set before is removed again, which is not the same as leaving it
    // empty.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class MixerAudioTest : public AudioTest {
 public:
  MixerAudioTest() : AudioTest(AudioDef{.backend = AudioBackendKind::Mixer}) {}
};

class SilentDevice {
 protected:
  // Does not overwrite, so a driver chosen in the environment takes precedence over the dummy one.
  ScopedEnv env_{"SDL_AUDIODRIVER", "dummy", false};
};

// Bases are built from left to right, so the variable is set before AudioTest opens the device and
// put back after the engine is gone. Swapping the two would open the device too early.
class MixerOnSilentDevice : public SilentDevice, public MixerAudioTest {};

TEST_F(MixerOnSilentDevice, PlaysStopsAndStreamsMusic) {
  ASSERT_EQ(audio->BackendKind(), AudioBackendKind::Mixer) << "the dummy SDL audio driver should open";
  auto& effect = Source({.clip = "click", .loop = true});
  effect.Play();
  EXPECT_TRUE(effect.IsPlaying());
  effect.SetMute(true);
  effect.Stop();
  EXPECT_FALSE(effect.IsPlaying());

  auto& music = Source({.clip = "theme", .loop = true, .channel = AudioChannel::Music});
  music.Play();
  EXPECT_TRUE(music.IsPlaying());
  music.Stop();
  EXPECT_FALSE(music.IsPlaying());
}

class MissingDevice {
 protected:
  // Overwrites, because a working driver named in the environment would keep the opening from
  // failing.
  ScopedEnv env_{"SDL_AUDIODRIVER", "no-such-driver", true};
};

class MixerWithoutDevice : public MissingDevice, public MixerAudioTest {};

TEST_F(MixerWithoutDevice, FallsBackToTheNullBackEndWithAWarning) {
  EXPECT_EQ(audio->BackendKind(), AudioBackendKind::Null);
  EXPECT_NE(audio->NullBackend(), nullptr);
  EXPECT_TRUE(Log::Contains("could not be opened"));
  // The source needs to know nothing of the fallback: its play arrives at the null backend like
  // any other.
  Source().Play();
  EXPECT_EQ(Null().Plays().size(), 1u);
}

// The second argument is the driver's own choice, used when the settings name no backend, as with
// the empty Settings here.
TEST(AudioDefTest, SettingOverridesTheDriversChoice) {
  Settings settings(nlohmann::json{{"audio", {{"backend", "null"}}}});
  EXPECT_EQ(AudioDef::FromSettings(settings, AudioBackendKind::Mixer).backend, AudioBackendKind::Null);
  EXPECT_EQ(AudioDef::FromSettings(Settings{}, AudioBackendKind::Mixer).backend, AudioBackendKind::Mixer);
}

}  // namespace
}  // namespace engine
