#include "Modules/DataSave.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "Core/Log.h"
#include "Modules/Base64.h"
#include "Modules/ZorbelConfig.h"
#include "Storage/Preferences.h"

namespace Zorbel::SDK::Ads {

namespace {
constexpr const char* PreferenceKey = "_____DataSave";
constexpr std::size_t BlockSize = 16;

using Map = std::map<std::string, std::string>;
std::optional<Map>& Loaded() {
  static std::optional<Map> map;
  return map;
}

struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

std::string Key() {
  const auto& key = ZorbelConfig::Instance().dataSaveKey;
  if (key.size() != BlockSize) throw std::runtime_error("the local store key must be 16 bytes");
  return key;
}

std::string Crypt(bool encrypt, const std::string& key, const std::string& iv, const std::string& input) {
  CipherPtr context(EVP_CIPHER_CTX_new());
  if (!context) throw std::runtime_error("cannot create a cipher");
  auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1) {
    throw std::runtime_error("cannot start the cipher");
  }
  std::string output(input.size() + BlockSize, '\0');
  int written = 0;
  int last = 0;
  auto* out = reinterpret_cast<unsigned char*>(output.data());
  if (EVP_CipherUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(context.get(), out + written, &last) != 1) {
    throw std::runtime_error(encrypt ? "enciphering failed" : "the stored data is damaged or under another key");
  }
  output.resize(static_cast<std::size_t>(written + last));
  return output;
}

std::string Encrypt(const std::string& plainText, const std::string& key) {
  std::string iv(BlockSize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), static_cast<int>(BlockSize)) != 1) {
    throw std::runtime_error("no random initialisation vector");
  }
  return detail::Base64Encode(iv + Crypt(true, key, iv, plainText));
}

std::string Decrypt(const std::string& encryptedText, const std::string& key) {
  auto bytes = detail::Base64Decode(encryptedText);
  if (!bytes) throw std::runtime_error("the stored data is not Base64");
  if (bytes->size() < 2 * BlockSize) throw std::runtime_error("the stored data is too short");
  return Crypt(false, key, bytes->substr(0, BlockSize), bytes->substr(BlockSize));
}

Map Load() {
  if (!engine::Preferences::HasKey(PreferenceKey)) return {};
  try {
    auto values = nlohmann::json::parse(Decrypt(engine::Preferences::GetString(PreferenceKey, ""), Key()));
    if (!values.is_object()) throw std::runtime_error("the stored data is not a JSON object");
    Map map;
    for (auto& [key, value] : values.items()) map[key] = value.get<std::string>();
    return map;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("DataSave: cannot read the local store: ") + e.what());
    return {};
  }
}

Map& Datas() {
  auto& map = Loaded();
  if (!map) map = Load();
  return *map;
}

void Save() { engine::Preferences::SetString(PreferenceKey, Encrypt(nlohmann::json(Datas()).dump(), Key())); }
}  // namespace

bool DataSave::IsFileExists() { return !Datas().empty(); }
bool DataSave::HasKey(const std::string& key) { return Datas().count(key) > 0; }

int DataSave::GetInt(const std::string& key, int defaultValue) {
  auto it = Datas().find(key);
  if (it == Datas().end()) return defaultValue;
  int value = 0;
  const auto& text = it->second;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) throw std::invalid_argument("not a whole number: " + key);
  return value;
}

void DataSave::SetInt(const std::string& key, int value) {
  Datas()[key] = std::to_string(value);
  Save();
}

std::string DataSave::GetString(const std::string& key, const std::string& defaultValue) {
  auto it = Datas().find(key);
  return it == Datas().end() ? defaultValue : it->second;
}

void DataSave::SetString(const std::string& key, const std::string& value) {
  Datas()[key] = value;
  Save();
}

void DataSave::DeleteAll() {
  engine::Preferences::DeleteKey(PreferenceKey);
  if (Loaded()) Loaded()->clear();
}

}  // namespace Zorbel::SDK::Ads
