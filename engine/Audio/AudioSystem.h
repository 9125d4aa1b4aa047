#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/App/Engine.h"
#include "engine/Audio/AudioBackend.h"
#include "engine/Audio/AudioClip.h"

namespace engine {

class NullAudioBackend;
class Settings;

enum class AudioBackendKind { Null, Mixer };

struct AudioDef {
  AudioBackendKind backend = AudioBackendKind::Null;
  int frequency = 44100;
  int mixChannels = 32;
  int bufferFrames = 1024;

  // The driver's choice of back end, unless the "audio.backend" setting
  // ("mixer" or "null") says otherwise.
  static AudioDef FromSettings(const Settings& settings, AudioBackendKind driverChoice);
};

// Sound for the whole program: the back end and the clips it has loaded.
// When the mixer cannot open a device it falls back to the null back end.
class AudioSystem final : public FrameSystem {
 public:
  explicit AudioSystem(const AudioDef& def = {});
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The running one, or null when none was added to the engine.
  static AudioSystem* Current();
  // Makes AudioSource known to templates; the constructor calls it.
  static void RegisterComponents();

  // AssetFolder()/sound/NAME.wav, loaded once; null (with the reason logged)
  // when the name is not a plain relative name or the file is missing or unreadable.
  std::shared_ptr<AudioClip> LoadClip(const std::string& name);

  AudioBackendKind BackendKind() const { return kind_; }
  AudioBackend& Backend() { return *backend_; }
  // The recording back end, when it is the one in use.
  NullAudioBackend* NullBackend();

  void Shutdown() override;

 private:
  AudioBackendKind kind_ = AudioBackendKind::Null;
  std::unique_ptr<AudioBackend> backend_;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

}  // namespace engine
