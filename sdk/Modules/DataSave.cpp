#include "sdk/Modules/DataSave.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "sdk/Modules/DataSaveCipher.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "engine/Storage/Preferences.h"

namespace Zorbel::SDK::Ads {

namespace {

constexpr const char* PreferenceKey = "_____DataSave";
// Where a stored text that cannot be read is kept, so the next write does not destroy it.
constexpr const char* UnreadableKey = "_____DataSave.unreadable";

using Map = std::map<std::string, std::string, std::less<>>;

// Loaded once for each engine (a run), from the stored preference.
std::optional<Map>& LoadedMap() {
  static engine::PerEngine<std::optional<Map>> map;
  return *map;
}

// Entries whose number did not parse, warned about once each in a run.
std::set<std::string, std::less<>>& WarnedEntries() {
  static engine::PerEngine<std::set<std::string, std::less<>>> warned;
  return *warned;
}

const std::string& Key() { return ZorbelConfig::Instance().dataSaveKey; }

// Keeps `stored` under the first free key of _____DataSave.unreadable, .2, .3 ...,
// or under the one that already holds the same text; returns that key.
std::string KeepAside(const std::string& stored) {
  for (int n = 1;; ++n) {
    std::string key = n == 1 ? UnreadableKey : UnreadableKey + ("." + std::to_string(n));
    if (!engine::Preferences::HasKey(key)) {
      engine::Preferences::SetString(key, stored);
      return key;
    }
    if (engine::Preferences::GetString(key) == stored) return key;
  }
}

}  // namespace

void DataSave::Load() {
  auto& map = LoadedMap();
  if (!engine::Preferences::HasKey(PreferenceKey)) {
    map.emplace();
    return;
  }
  const std::string stored = engine::Preferences::GetString(PreferenceKey, "");
  try {
    map = detail::ParseDataSaveMap(Decrypt(stored, Key()));
  } catch (const std::exception& e) {
    const std::string aside = KeepAside(stored);
    engine::Log::Error(std::string("DataSave: the stored data cannot be read (") + e.what() +
                       "); it starts empty, and the unreadable text is kept in the preference \"" + aside + "\" of " +
                       engine::Preferences::File().string());
    map.emplace();
  }
}

void DataSave::Save() {
  engine::Preferences::SetString(PreferenceKey, Encrypt(detail::WriteDataSaveMap(*LoadedMap()), Key()));
}

std::string DataSave::Encrypt(const std::string& plainText, const std::string& key) {
  return detail::DataSaveEncrypt(plainText, key);
}

std::string DataSave::Decrypt(const std::string& encryptedText, const std::string& key) {
  return detail::DataSaveDecrypt(encryptedText, key);
}

bool DataSave::IsFileExists() {
  if (!LoadedMap()) Load();
  return !LoadedMap()->empty();
}

int DataSave::GetInt(const std::string& key, int defaultValue) {
  if (!LoadedMap()) Load();
  auto it = LoadedMap()->find(key);
  if (it == LoadedMap()->end()) return defaultValue;
  const std::string& text = it->second;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    // A damaged entry must not stop a log-in: its default stands in for it.
    if (WarnedEntries().insert(key + '=' + text).second) {
      engine::Log::Warning("DataSave entry " + key + " is not a whole number (\"" + text + "\"); " +
                           std::to_string(defaultValue) + " is used");
    }
    return defaultValue;
  }
  return value;
}

void DataSave::SetInt(const std::string& key, int value) { SetString(key, std::to_string(value)); }

std::string DataSave::GetString(const std::string& key, const std::string& defaultValue) {
  if (!LoadedMap()) Load();
  auto it = LoadedMap()->find(key);
  return it == LoadedMap()->end() ? defaultValue : it->second;
}

bool DataSave::HasKey(const std::string& key) {
  if (!LoadedMap()) Load();
  return LoadedMap()->count(key) > 0;
}

void DataSave::SetString(const std::string& key, const std::string& value) {
  if (!LoadedMap()) Load();
  (*LoadedMap())[key] = value;
  Save();
}

void DataSave::DeleteAll() {
  engine::Preferences::DeleteKey(PreferenceKey);
  if (LoadedMap()) LoadedMap()->clear();
}

}  // namespace Zorbel::SDK::Ads
