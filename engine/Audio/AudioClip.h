#pragma once
#include <filesystem>
#include <string>

namespace engine {

class AudioSystem;

// A sound file's format, read from its header.
struct AudioClipFormat {
  int frequency = 0;   // frames per second
  int channels = 0;
  double length = 0.0;  // seconds
};

// A sound from the asset folder's sound/ folder, made by AudioSystem::LoadClip.
// The system holds the decoded samples; a clip that outlives it cannot play.
class AudioClip {
 public:
  AudioClip(std::string name, std::filesystem::path path, AudioClipFormat format)
      : name_(std::move(name)), path_(std::move(path)), format_(format) {}

  const std::string& Name() const { return name_; }
  const std::filesystem::path& Path() const { return path_; }
  double Length() const { return format_.length; }
  int Frequency() const { return format_.frequency; }
  int Channels() const { return format_.channels; }
  const AudioSystem* Owner() const { return owner_; }

  // Reads a RIFF WAVE header; throws std::runtime_error naming what is wrong.
  static AudioClipFormat ReadWavFormat(const std::filesystem::path& path);

 private:
  friend class AudioSystem;
  std::string name_;
  std::filesystem::path path_;
  AudioClipFormat format_;
  const AudioSystem* owner_ = nullptr;
};

}  // namespace engine
