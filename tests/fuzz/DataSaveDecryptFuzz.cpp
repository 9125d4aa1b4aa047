// The local store reads whatever the preference holds: no input may crash the
// decryption or the map reader, and every text must survive a round trip.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "sdk/Modules/Base64.h"
#include "sdk/Modules/DataSaveCipher.h"

namespace {

using namespace Zorbel::SDK::Ads::detail;

constexpr std::string_view Key = "0123456789abcdef";

void ReadStored(std::string_view stored) {
  try {
    (void)ParseDataSaveMap(DataSaveDecrypt(stored, Key));
  } catch (const std::runtime_error&) {
    // Unreadable data is reported as such; anything else is a finding.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  ReadStored(input);
  // As raw stored bytes, so that inputs reach the cipher and the JSON reader.
  ReadStored(Base64Encode(input));
  if (DataSaveDecrypt(DataSaveEncrypt(input, Key), Key) != input) __builtin_trap();
  return 0;
}
