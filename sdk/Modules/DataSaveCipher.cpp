/*
 * Turns the store's map into JSON and back, and enciphers that text for storage. The stored form
 * is Base64 over a 16-byte initialisation vector followed by the AES-CBC blocks, so reading undoes
 * the layers in reverse order. Failures are thrown as exceptions, which DataSave::Load catches to
 * set the unreadable text aside.
 */
#include "sdk/Modules/DataSaveCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "sdk/Modules/Base64.h"

namespace Zorbel::SDK::Ads::detail {

namespace {

// Serves as the AES block, vector and AES-128 key length, which are all 16 bytes.
constexpr int BlockSize = 16;

// Frees the context on every exit from Run, including its throws.
struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// OpenSSL reads 16 bytes from the key pointer without knowing its length, so the size is checked
// before any cipher call.
void CheckKey(std::string_view key) {
  if (key.size() != BlockSize) throw std::runtime_error("The local store key must be 16 ASCII characters");
}

// One pass of AES-128-CBC with PKCS#7 in either direction.
std::string Run(bool encrypt, std::string_view key, const unsigned char* iv, std::string_view input) {
  CipherPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("Cipher could not be created");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, Bytes(key), iv, encrypt ? 1 : 0) != 1) {
    throw std::runtime_error("Cipher could not be initialised");
  }
  // Padding adds 1 to 16 bytes when enciphering, so one spare block is enough; the resize below
  // trims the rest.
  std::string output(input.size() + BlockSize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(output.data());
  int written = 0;
  int last = 0;
  // The final call writes after the bytes already produced. When deciphering it also checks the
  // padding, which is where a wrong key or damaged text usually shows.
  const bool ok = EVP_CipherUpdate(ctx.get(), out, &written, Bytes(input), static_cast<int>(input.size())) == 1 &&
                  EVP_CipherFinal_ex(ctx.get(), out + written, &last) == 1;
  if (!ok) {
    throw std::runtime_error(encrypt ? "Data could not be enciphered"
                                     : "Stored data could not be deciphered: wrong key or damaged data");
  }
  output.resize(static_cast<std::size_t>(written + last));
  return output;
}

}  // namespace

std::string DataSaveEncrypt(std::string_view plainText, std::string_view key) {
  CheckKey(key);
  unsigned char iv[BlockSize];
  // A new vector for each save makes equal texts encipher differently. It is not secret, and is
  // stored in front because deciphering needs it.
  if (RAND_bytes(iv, BlockSize) != 1) throw std::runtime_error("No random initialisation vector available");
  std::string stored(reinterpret_cast<const char*>(iv), BlockSize);
  stored += Run(true, key, iv, plainText);
  return Base64Encode(stored);
}

std::string DataSaveDecrypt(std::string_view encryptedText, std::string_view key) {
  CheckKey(key);
  auto bytes = Base64Decode(encryptedText);
  if (!bytes) throw std::runtime_error("Stored data is not Base64");
  if (bytes->size() < BlockSize) throw std::runtime_error("Stored data is shorter than its initialisation vector");
  const std::string_view all(*bytes);
  const auto cipherText = all.substr(BlockSize);
  // Padding gives even an empty text one full block, so no valid store lacks cipher text. Five
  // plain bytes make 16 + 16 = 32 bytes, or 44 Base64 characters.
  if (cipherText.empty() || cipherText.size() % BlockSize != 0) {
    throw std::runtime_error("Stored data is not a whole number of cipher blocks");
  }
  return Run(false, key, Bytes(all), cipherText);
}

std::string WriteDataSaveMap(const std::map<std::string, std::string, std::less<>>& map) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : map) object[key] = value;
  // Replacement keeps a text that is not UTF-8 from failing the whole save.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::map<std::string, std::string, std::less<>> ParseDataSaveMap(std::string_view json) {
  // With exceptions turned off, malformed JSON yields a discarded value, which fails the object
  // test below and gets the same error as a non-object.
  auto object = nlohmann::json::parse(json, nullptr, false);
  if (!object.is_object()) throw std::runtime_error("Stored data is not a JSON object");
  std::map<std::string, std::string, std::less<>> map;
  for (auto& [key, value] : object.items()) {
    // One entry that is not a string rejects the whole map, so a partly read store is never
    // returned.
    if (!value.is_string()) throw std::runtime_error("Stored entry " + key + " is not a text");
    map.emplace(key, value.get<std::string>());
  }
  return map;
}

}  // namespace Zorbel::SDK::Ads::detail
