/*
 * Owns the audio back end and a cache of clips by name, and publishes itself as the current system
 * for sources to find. Construction ends with a working back end even if the mixer fails to open,
 * so callers need no special case for silence. Clips are shared with their users and may outlive
 * the system, which therefore marks them ownerless as it goes.
 */
#include "engine/Audio/AudioSystem.h"

#include <stdexcept>

#include "engine/Audio/AudioSource.h"
#include "engine/Audio/NullAudioBackend.h"
#include "engine/Audio/detail/MixerAudioBackend.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/Templates.h"

namespace engine {
namespace {

// Does not own the system; the constructor sets it and the destructor clears it.
AudioSystem* current = nullptr;

// Clip names come from data files; they name files under the sound folder only.
bool IsPlainRelativeName(const std::string& name) {
  // "ui/click" passes; "/click" and "../click" do not. Whole path parts are compared, so a name
  // such as "a..b" is accepted.
  if (name.empty()) return false;
  std::filesystem::path path(name);
  if (path.is_absolute() || path.has_root_name()) return false;
  for (auto& part : path) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

// A valid setting wins over the driver's choice; an unknown value is logged and the driver's
// choice stands. Numbers not set keep the defaults of AudioDef.
AudioDef AudioDef::FromSettings(const Settings& settings, AudioBackendKind driverChoice) {
  AudioDef def;
  def.backend = driverChoice;
  const auto backend = settings.Get<std::string>("audio.backend", "");
  if (backend == "mixer") {
    def.backend = AudioBackendKind::Mixer;
  } else if (backend == "null") {
    def.backend = AudioBackendKind::Null;
  } else if (!backend.empty()) {
    Log::Error("setting audio.backend must be \"mixer\" or \"null\", not \"" + backend + "\"");
  }
  def.frequency = settings.Get("audio.frequency", def.frequency);
  def.mixChannels = settings.Get("audio.mixChannels", def.mixChannels);
  def.bufferFrames = settings.Get("audio.bufferFrames", def.bufferFrames);
  return def;
}

AudioSystem::AudioSystem(const AudioDef& def) {
  if (current) ReportProgrammerError("a second AudioSystem was created while one exists");
  // Runs after the report as well, so the newest system becomes the current one.
  current = this;
  if (def.backend == AudioBackendKind::Mixer) {
    try {
      backend_ = std::make_unique<detail::MixerAudioBackend>(
          detail::MixerSpec{def.frequency, def.mixChannels, def.bufferFrames});
      kind_ = AudioBackendKind::Mixer;
    } catch (const std::runtime_error& e) {
      Log::Warning(std::string("the audio device could not be opened (") + e.what() + "); playing without sound");
    }
  }
  // Covers both a request for the null back end and a mixer that failed to open. `kind_` is
  // changed only once the mixer exists, so it still says Null in both cases.
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
  RegisterComponents();
}

// Sounds stop while their clips are still held, then the clips lose their owner so that
// AudioSource refuses to play them later.
AudioSystem::~AudioSystem() {
  backend_->StopAll();
  for (auto& [name, clip] : clips_) clip->owner_ = nullptr;
  backend_.reset();
  // Another system may have taken the place since, and its pointer must not be cleared.
  if (current == this) current = nullptr;
}

AudioSystem* AudioSystem::Current() { return current; }

void AudioSystem::RegisterComponents() { ComponentRegistry::Register<AudioSource>("AudioSource"); }

NullAudioBackend* AudioSystem::NullBackend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

// Only silences: the back end and the loaded clips stay until destruction, so sources can still
// call Stop.
void AudioSystem::Shutdown() { backend_->StopAll(); }

std::shared_ptr<AudioClip> AudioSystem::LoadClip(const std::string& name) {
  // Callers asking for the same name share one clip. Failures are not remembered, so a later call
  // tries the file again.
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (!IsPlainRelativeName(name)) {
    Log::Error("sound clip name '" + name + "' must be a relative name inside the sound folder");
    return nullptr;
  }
  auto path = AssetFolder() / "sound" / (name + ".wav");
  AudioClipFormat format;
  // Only the header is read here, and any failure becomes a logged null instead of reaching the
  // caller as an exception.
  try {
    if (!std::filesystem::exists(path)) throw std::runtime_error("no file " + path.string());
    format = AudioClip::ReadWavFormat(path);
  } catch (const std::exception& e) {
    Log::Error("sound clip '" + name + "' cannot be loaded: " + e.what());
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>(name, path, format);
  // Without this mark AudioSource would treat the clip as belonging to a system that has gone.
  clip->owner_ = this;
  clips_[name] = clip;
  return clip;
}

}  // namespace engine
