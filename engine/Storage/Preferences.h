#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/App/Engine.h"

namespace engine {

// Stored preferences: integers, floats and strings by key in a SQLite file
// under the data folder (setting "preferencesFile" moves it). Changes are
// buffered and written in one transaction at the end of each frame or on
// Save(), so a kill loses at most the current frame's changes and never
// corrupts what was stored before. A commit that fails (full disk, read-only
// file) keeps the changes for the next one; each distinct failure is logged
// once, then at most every 30 s of unscaled game time.
class Preferences {
 public:
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int fallback = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float fallback = 0.f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes buffered changes now.
  static void Save();

  // Opens (or switches to) a store file; the first use opens the default one.
  // Engines made later open the same file again on first use, until Close().
  static void Open(const std::filesystem::path& file);
  static void Close();
  static std::filesystem::path DefaultFile();
  // The file in use (the default one is opened first if none is).
  static std::filesystem::path File();

  // Adds the PreferencesFlush to the engine unless it has one. Programs and
  // test fixtures call it; nothing adds it behind their back.
  static void InstallFlush(Engine& engine);
};

namespace detail {
// While set, every commit fails with this message, as on a full disk or a
// read-only file: for tests of what a failing store does. Unset by nullopt.
void InjectPreferencesCommitFailure(std::optional<std::string> error);
}  // namespace detail

// Commits buffered changes before the frame is drawn, so that nothing reaches
// the screen before it is stored (a kill right after a frame is shown loses
// nothing it showed), again at the end of each frame for what destruction and
// scene loads wrote, and when the engine stops. Without it, changes wait for
// Save() or Close().
class PreferencesFlush final : public FrameSystem {
 public:
  void PreRender() override { Preferences::Save(); }
  void EndFrame() override { Preferences::Save(); }
  void Shutdown() override { Preferences::Save(); }
};

}  // namespace engine
