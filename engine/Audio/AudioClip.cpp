/*
 * Works out a WAVE file's channels, frame rate and length by walking its chunks, without reading
 * the samples. The format chunk has to come before the data chunk, because the length is computed
 * from both, and reading ends at the first data chunk. Each problem is thrown as
 * std::runtime_error with the path in its text.
 */
#include "engine/Audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace engine {
namespace {

// Lowest byte first: 44 AC 00 00 in hex is 68 + 172 * 256 = 44100. The top byte is widened to
// unsigned before the shift, as a value of 128 or more would not fit a signed int.
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

AudioClipFormat AudioClip::ReadWavFormat(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  const auto fileSize = std::filesystem::file_size(path);
  // Always throws, so code after a call to it does not run; the compiler cannot tell, hence the
  // final `return format`.
  auto fail = [&](const std::string& why) { throw std::runtime_error(path.string() + ": " + why); };

  std::array<unsigned char, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) fail("too short for a WAVE file");
  if (std::string(riff.begin(), riff.begin() + 4) != "RIFF" || std::string(riff.begin() + 8, riff.end()) != "WAVE")
    fail("not a RIFF WAVE file");

  AudioClipFormat format;
  std::uint16_t blockAlign = 0;
  bool haveFormat = false;
  std::array<unsigned char, 8> header{};
  while (in.read(reinterpret_cast<char*>(header.data()), header.size())) {
    const std::string id(header.begin(), header.begin() + 4);
    const std::uint32_t size = Le32(header.data() + 4);
    // The position just past the chunk's 8-byte header, from which both the next chunk and the
    // bytes left in the file are counted.
    const auto at = static_cast<std::uint64_t>(in.tellg());
    if (id == "fmt ") {
      std::array<unsigned char, 16> fmt{};
      if (size < fmt.size() || !in.read(reinterpret_cast<char*>(fmt.data()), fmt.size())) fail("short format chunk");
      const std::uint16_t tag = Le16(fmt.data());
      if (tag != 1 && tag != 3 && tag != 0xFFFE) fail("unsupported sample encoding " + std::to_string(tag));
      format.channels = Le16(fmt.data() + 2);
      format.frequency = static_cast<int>(Le32(fmt.data() + 4));
      blockAlign = Le16(fmt.data() + 12);
      // Zero block size or frequency is refused here because the length calculation divides by
      // both. A frequency too large for int turns negative and is refused too.
      if (format.channels < 1 || format.channels > 8 || format.frequency <= 0 || blockAlign == 0)
        fail("bad format chunk");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) fail("data before the format chunk");
      // A truncated file plays what it has.
      const std::uint64_t bytes = std::min<std::uint64_t>(size, fileSize - at);
      // The integer division drops an incomplete last frame: 176402 bytes in blocks of 4 are 44100
      // frames, exactly 1 second at 44100.
      format.length = static_cast<double>(bytes / blockAlign) / format.frequency;
      return format;
    }
    // Counted from the chunk's start, so a format chunk longer than the 16 bytes read is still
    // skipped whole. A 5-byte chunk at 100 leads to 106. Past the end of the file the next read
    // fails and the loop ends.
    in.seekg(static_cast<std::streamoff>(at + size + (size & 1)));  // chunks are padded to even sizes
  }
  fail("no sample data");
  return format;
}

}  // namespace engine
