#include "sdk/Modules/DataSave.h"

#include <charconv>
#include <map>
#include <optional>
#include <stdexcept>

#include "engine/Core/Log.h"
#include "sdk/Modules/DataSaveCipher.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "engine/Storage/Preferences.h"

namespace Zorbel::SDK::Ads {

namespace {

constexpr const char* PreferenceKey = "_____DataSave";

using Map = std::map<std::string, std::string, std::less<>>;

std::optional<Map>& LoadedMap() {
  static std::optional<Map> map;
  return map;
}

const std::string& Key() { return ZorbelConfig::Instance().dataSaveKey; }

}  // namespace

void detail::UnloadDataSave() { LoadedMap().reset(); }

void DataSave::Load() {
  auto& map = LoadedMap();
  if (!engine::Preferences::HasKey(PreferenceKey)) {
    map.emplace();
    return;
  }
  try {
    map = detail::ParseDataSaveMap(Decrypt(engine::Preferences::GetString(PreferenceKey, ""), Key()));
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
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
    throw std::invalid_argument("DataSave entry " + key + " is not a whole number: " + text);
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
