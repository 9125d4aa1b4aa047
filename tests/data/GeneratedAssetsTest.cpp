/*
 * Runs the asset generator as a separate process on the design tables and checks the PNG, JSON and
 * WAV files it leaves behind. The GeneratedAssets tests read one output folder that SharedRun
 * makes or reuses under a file lock, and they keep its sidecar in manifest_ for the whole suite.
 * The AssetGenerator tests start runs of their own, to compare two outputs and to feed in bad
 * tables. LoadPng and ParseWav turn outputs into plain pixels and samples; they report a bad file
 * through width 0 or ok false, so a test has to look at that before the contents.
 */
#include "engine/App/Engine.h"
#include "engine/Core/Log.h"
#include "data/generator/Params.h"
#include "engine/Render/Sprite.h"
#include "data/generator/Sound.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

// The last two arguments keep exceptions on and let the parser skip comments, so a table may hold
// // notes. A missing file reads as empty input, which throws a parse error and fails the test.
nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, true, true);
}

// A file that cannot be opened gives an empty string, not an error. SharedRun relies on this when
// no made_from marker exists yet, and ParseWav when a sound is missing.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Returns the status of std::system, where 0 means the generator succeeded. What it writes to
// stderr ends up in errors.txt inside the output folder, which the tests print when a run fails.
int RunGenerator(const fs::path& art, const fs::path& sound, const fs::path& out) {
  // The shell opens errors.txt before the generator starts, so the folder has to exist by then.
  fs::create_directories(out);
  std::string command = std::string("\"") + WOODSPIN_ASSET_GENERATOR + "\" --art \"" + art.string() + "\" --sound \"" +
                        sound.string() + "\" --out \"" + out.string() + "\" 2>" + (out / "errors.txt").string();
  return std::system(command.c_str());
}

// Pixels row by row with no padding, four bytes each in the order R, G, B, A. In an image 10 wide,
// the alpha of (3, 2) is at (2 * 10 + 3) * 4 + 3 = 95. Alpha does no bounds check, so callers make
// sure of the size first.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint8_t Alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

Image LoadPng(const fs::path& path) {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_Load(path.string().c_str()), &SDL_FreeSurface);
  if (!loaded) return {};
  // RGBA32 names a byte order that is the same on little and big endian machines, so alpha is the
  // fourth byte whatever format the PNG had.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0),
                                                                &SDL_FreeSurface);
  Image image{rgba->w, rgba->h, {}};
  for (int y = 0; y < rgba->h; ++y) {
    // SDL may pad its rows, making pitch larger than width * 4. Copying row by row drops the
    // padding that a single copy of the whole block would carry into the pixels.
    auto* row = static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    image.rgba.insert(image.rgba.end(), row, row + rgba->w * 4);
  }
  return image;
}

// ok turns true when a data chunk is read after a PCM fmt chunk; until then the other fields may
// be only partly filled.
struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;
  bool ok = false;
};

// Walks the RIFF chunks and skips those it does not know, so extra chunks before or between fmt
// and data do no harm.
Wav ParseWav(const fs::path& path) {
  std::string b = ReadBytes(path);
  Wav w;
  // Each byte goes through uint8_t because char may be signed, and a byte from 0x80 up would
  // otherwise spread ones into the higher bits. The bytes 44 AC 00 00 read as 0x44 + 0xAC * 256 =
  // 44100.
  auto u32 = [&](size_t at) { return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
                                     std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24; };
  auto u16 = [&](size_t at) { return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8); };
  // The length test comes first so the reads after it stay inside the string. The RIFF size leaves
  // out its own 8-byte header, hence the + 8; a file cut short or with extra bytes at its end is
  // refused.
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0 || u32(4) + 8 != b.size()) return w;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id = b.substr(at, 4);
    size_t size = u32(at + 4);
    // A chunk that claims more bytes than remain ends the walk, with ok as it stands by then.
    if (at + 8 + size > b.size()) return w;
    if (id == "fmt ") {
      if (u16(at + 8) != 1) return w;  // PCM
      w.channels = u16(at + 10), w.rate = int(u32(at + 12)), w.bits = u16(at + 22);
      haveFormat = true;
    } else if (id == "data") {
      // Stops before a lone last byte when the chunk size is odd, since a sample takes two.
      for (size_t i = 0; i + 1 < size; i += 2) w.samples.push_back(std::int16_t(u16(at + 8 + i)));
      w.ok = haveFormat;
    }
    // Chunks start at even offsets, and the pad byte is not part of the size: a 5-byte chunk moves
    // the position on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return w;
}

// What the output of a run depends on: the generator binary and the two tables.
std::string Fingerprint() {
  fs::path generator = WOODSPIN_ASSET_GENERATOR;
  // The binary is known by size and write time, so rebuilding it forces a new run. The tables are
  // hashed by content, so saving one unchanged does not.
  return std::to_string(fs::file_size(generator)) + ":" + std::to_string(fs::last_write_time(generator).time_since_epoch().count()) +
         ":" + std::to_string(std::hash<std::string>{}(ReadBytes(WOODSPIN_ART_TABLE) + ReadBytes(WOODSPIN_SOUND_TABLE)));
}

// One generator run for the design tables, shared by the test processes (ctest
// runs each test on its own): the first to take the lock generates into the
// scratch folder, the others wait for it and read what it made.
fs::path SharedRun() {
  // The static runs this once per process, while the flock below keeps separate processes apart.
  static const fs::path folder = [] {
    fs::path root = WOODSPIN_TEST_SCRATCH;
    fs::create_directories(root);
    int lock = ::open((root / "lock").c_str(), O_CREAT | O_RDWR, 0644);
    ::flock(lock, LOCK_EX);
    // Worked out with the lock held, so that comparing it with the marker and acting on the result
    // are one step to the other processes.
    std::string key = Fingerprint();
    if (ReadBytes(root / "made_from") != key) {
      // The marker goes first and comes back only after a run that returned 0. A process killed
      // halfway leaves no marker, so the next one generates afresh instead of reading half an
      // output.
      fs::remove(root / "made_from");
      fs::remove_all(root / "run");
      if (RunGenerator(WOODSPIN_ART_TABLE, WOODSPIN_SOUND_TABLE, root / "run") == 0) std::ofstream(root / "made_from") << key;
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    // The path comes back even when the run failed; callers look for sprites.json to find out.
    return root / "run";
  }();
  return folder;
}

class GeneratedAssets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = SharedRun();
    // A failed ASSERT here returns before the sidecar is read and shows the generator's own
    // messages.
    ASSERT_TRUE(fs::exists(folder_ / "art" / "sprites.json")) << ReadBytes(folder_ / "errors.txt");
    manifest_ = ReadJson(folder_ / "art" / "sprites.json");
  }
  static fs::path Art(const std::string& name) { return folder_ / "art" / (name + ".png"); }
  static fs::path SoundFile(const std::string& name) { return folder_ / "sound" / (name + ".wav"); }
  // The table's entries after ExpandVariants, so the tests walk the expanded list and not the raw
  // one.
  static std::vector<nlohmann::json> ArtEntries() { return assets::ExpandVariants(ReadJson(WOODSPIN_ART_TABLE).at("sprites")); }

  static inline fs::path folder_;
  static inline nlohmann::json manifest_;
};

TEST_F(GeneratedAssets, EverySpriteInTheTableIsAPngWithItsSidecarEntry) {
  // Kinds that paint the whole canvas; every other sprite stands on a clear background.
  const std::set<std::string> opaque = {"gradient", "solid"};
  std::set<std::string> pngs;
  // Collected without the extension, so the names compare directly with those in the table and the
  // sidecar.
  for (const auto& file : fs::directory_iterator(folder_ / "art"))
    if (file.path().extension() == ".png") pngs.insert(file.path().stem().string());
  for (const auto& entry : ArtEntries()) {
    std::string name = entry.at("name");
    SCOPED_TRACE(name);
    ASSERT_TRUE(pngs.contains(name));
    ASSERT_TRUE(manifest_.contains(name));
    Image image = LoadPng(Art(name));
    ASSERT_GT(image.width, 0) << "does not decode";
    if (entry.contains("size")) {
      EXPECT_EQ(image.width, entry["size"][0].get<int>());
      EXPECT_EQ(image.height, entry["size"][1].get<int>());
    }
    // Reading the corners needs at least one pixel, which the width check above ensures.
    std::uint8_t corners[] = {image.Alpha(0, 0), image.Alpha(image.width - 1, 0), image.Alpha(0, image.height - 1),
                              image.Alpha(image.width - 1, image.height - 1)};
    for (std::uint8_t a : corners) EXPECT_EQ(a, opaque.contains(entry.value("kind", "")) ? 255 : 0);
  }
  // The sidecar describes exactly the PNGs there are, with the sizes they have.
  EXPECT_EQ(manifest_.size(), pngs.size());
  // With the counts equal, finding each sidecar name among the PNGs is enough to show that both
  // sets are the same.
  for (const auto& [name, sprite] : manifest_.items()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(pngs.contains(name));
    Image image = LoadPng(Art(name));
    EXPECT_EQ(sprite["rect"], nlohmann::json({0, 0, image.width, image.height}));
    EXPECT_EQ(sprite["pixelsPerUnit"].get<float>(), 100.f);
    for (float p : sprite["pivot"].get<std::vector<float>>()) EXPECT_TRUE(p >= 0.f && p <= 1.f);
  }
}

TEST_F(GeneratedAssets, TheEngineLoadsEverySpriteWithItsSidecarWithoutComplaint) {
  engine::Engine engine;  // its sprite store starts empty
  // Cleared after the engine is up, so the count below covers what loading the folder logs.
  engine::Log::Clear();
  engine::Sprites::LoadFolder(folder_ / "art");
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Warning) + engine::Log::CountAt(engine::LogLevel::Error), 0u);
  EXPECT_EQ(engine::Sprites::Names().size(), manifest_.size());
  // World size is pixels divided by the sidecar's 100 pixels per unit: 5.12 units is a 512-pixel
  // wheel, and 10.8 by 19.2 a background of 1080 by 1920. A burst piece has the full size of its
  // wheel because it is drawn on the same canvas.
  struct Case {
    const char* name;
    float width, height;  // world units
  } cases[] = {{"knife_01", 0.8f, 2.56f}, {"wheel_wood_1", 5.12f, 5.12f}, {"wheel_boss_6_piece_4", 5.12f, 5.12f}, {"bg_game", 10.8f, 19.2f}};
  for (const Case& c : cases) {
    const engine::Sprite* sprite = engine::Sprites::Find(c.name);
    ASSERT_NE(sprite, nullptr) << c.name;
    EXPECT_FLOAT_EQ(sprite->WorldSize().x, c.width) << c.name;
    EXPECT_FLOAT_EQ(sprite->WorldSize().y, c.height) << c.name;
    EXPECT_EQ(sprite->pivot, engine::Vec2(0.5f, 0.5f)) << c.name;
  }
}

TEST_F(GeneratedAssets, TwentyNormalKnivesAndTheBossKnivesAllDifferInShape) {
  std::vector<std::string> knives;
  // regex_match has to cover the whole name, so a sprite that merely begins like a knife is not
  // counted.
  for (const auto& [name, sprite] : manifest_.items())
    if (std::regex_match(name, std::regex("knife_([0-9]{2}|boss_[0-9]{2})"))) knives.push_back(name);
  int normal = int(std::count_if(knives.begin(), knives.end(), [](const std::string& n) { return n.find("boss") == std::string::npos; }));
  EXPECT_EQ(normal, 20);
  EXPECT_GE(int(knives.size()) - normal, 6);
  std::map<std::string, std::string> silhouettes;
  for (const auto& name : knives) {
    Image image = LoadPng(Art(name));
    std::string alpha;
    // Reduces each pixel to solid or clear at half alpha. Two knives that differ just in colour or
    // in faint edge smoothing therefore still count as the same shape.
    for (size_t i = 3; i < image.rgba.size(); i += 4) alpha.push_back(char(image.rgba[i] > 127));
    // Compares with the knives already stored, so each pair is checked once.
    for (const auto& [other, mask] : silhouettes) EXPECT_NE(mask, alpha) << name << " has the outline of " << other;
    silhouettes[name] = alpha;
  }
}

TEST_F(GeneratedAssets, BurstPiecesTileTheirWheel) {
  for (const auto& entry : ArtEntries()) {
    if (entry.value("kind", "") != "wheel") continue;
    std::string name = entry.at("name");
    SCOPED_TRACE(name);
    Image wheel = LoadPng(Art(name));
    // Sums of piece alpha per pixel, held as int because overlapping pieces can add up to more
    // than 255.
    std::vector<int> covered(wheel.rgba.size() / 4, 0);
    int pieces = 0;
    // Pieces are numbered from 1 without gaps; the first missing number ends the count.
    for (; fs::exists(Art(name + "_piece_" + std::to_string(pieces + 1))); ++pieces) {
      Image piece = LoadPng(Art(name + "_piece_" + std::to_string(pieces + 1)));
      // Equal sizes let one index stand for the same pixel in the wheel and the piece; ASSERT
      // stops before the loop below could read past the end.
      ASSERT_EQ(piece.width, wheel.width);
      ASSERT_EQ(piece.height, wheel.height);
      for (size_t i = 0; i < covered.size(); ++i) covered[i] += piece.rgba[i * 4 + 3];
    }
    EXPECT_GE(pieces, 3);
    long wheelAlpha = 0, pieceAlpha = 0, overlaps = 0;
    for (size_t i = 0; i < covered.size(); ++i) {
      wheelAlpha += wheel.rgba[i * 4 + 3];
      // Capped at the wheel's own alpha, so pixels covered twice cannot make up for a gap
      // elsewhere.
      pieceAlpha += std::min(covered[i], int(wheel.rgba[i * 4 + 3]));
      // Smoothed edges may round, so 2 steps of excess are allowed. Where the wheel has 255,
      // pieces of 128 and 127 fit, while 255 and 40 make 295 and count as an overlap.
      overlaps += covered[i] > wheel.rgba[i * 4 + 3] + 2;
    }
    // Only the hairline cracks between the pieces are missing, and no piece lies on another.
    EXPECT_GT(double(pieceAlpha) / wheelAlpha, 0.95);
    EXPECT_EQ(overlaps, 0);
  }
}

TEST_F(GeneratedAssets, SoundsAreShortCleanMono16BitClips) {
  const nlohmann::json table = ReadJson(WOODSPIN_SOUND_TABLE);
  for (const auto& entry : table.at("sounds")) {
    std::string name = entry.at("name");
    SCOPED_TRACE(name);
    Wav wav = ParseWav(SoundFile(name));
    ASSERT_TRUE(wav.ok) << "not a PCM WAV";
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.bits, 16);
    // With one channel a sample is a frame, so 22050 samples at 44100 Hz last 0.5 seconds.
    double seconds = double(wav.samples.size()) / wav.rate;
    bool music = entry.value("kind", "") == "music";
    if (music) EXPECT_TRUE(seconds >= 8.0 && seconds <= 16.0) << seconds;
    else EXPECT_TRUE(seconds >= 0.03 && seconds <= 2.0) << seconds;
    int peak = 0, steepest = 0;
    for (size_t i = 0; i < wav.samples.size(); ++i) {
      // Widened to int first, as the absolute value of -32768 does not fit in 16 bits.
      peak = std::max(peak, std::abs(int(wav.samples[i])));
      if (i > 0) steepest = std::max(steepest, std::abs(wav.samples[i] - wav.samples[i - 1]));
    }
    EXPECT_LT(peak, 32000) << "clips";
    EXPECT_GT(peak, 8000) << "too quiet";
    if (music) {
      // The loop point is no louder a jump than any step inside the track.
      EXPECT_LE(std::abs(wav.samples.back() - wav.samples.front()), steepest);
    } else {
      // Starts and stops at silence, so no click.
      EXPECT_LT(std::abs(int(wav.samples.front())), 200);
      EXPECT_LT(std::abs(int(wav.samples.back())), 200);
    }
  }
}

TEST_F(GeneratedAssets, EverySoundTheGameNamesExists) {
  const char* names[] = {"click_ui",           "win",        "lose",        "throw_knife",
                         "hit_board",          "eat_apple",  "board_init",  "knife_page_changed",
                         "get_knife_random",   "get_knife_successful", "knife_clang", "music_main"};
  // A missing file needs no check of its own: it reads as empty, which ParseWav refuses.
  for (const char* name : names) EXPECT_TRUE(ParseWav(SoundFile(name)).ok) << name;
}

// Keyed by path relative to the root, so two output folders can be compared entry by entry.
// errors.txt is left out because RunGenerator creates it, not the generator.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& file : fs::recursive_directory_iterator(root))
    if (file.is_regular_file() && file.path().filename() != "errors.txt")
      files[fs::relative(file.path(), root).string()] = ReadBytes(file.path());
  return files;
}

TEST(AssetGenerator, TwoRunsAreByteIdenticalAndLeaveNoStaleFiles) {
  fs::path shared = SharedRun();
  ASSERT_TRUE(fs::exists(shared / "art" / "sprites.json"));
  testsupport::TempFolder again;
  // Files of an earlier table in the target folder must not survive a run.
  fs::create_directories(again.Path() / "art");
  fs::create_directories(again.Path() / "sound");
  // Neither name may be left after the run; one that is makes the second listing longer than the
  // first and fails the size comparison.
  std::ofstream(again.Path() / "art" / "renamed_sprite.png") << "old";
  std::ofstream(again.Path() / "sound" / "renamed_sound.wav") << "old";
  ASSERT_EQ(RunGenerator(WOODSPIN_ART_TABLE, WOODSPIN_SOUND_TABLE, again.Path()), 0) << ReadBytes(again.Path() / "errors.txt");
  std::map<std::string, std::string> first = FilesUnder(shared), second = FilesUnder(again.Path());
  // Guards against two nearly empty outputs passing as identical.
  EXPECT_GT(first.size(), 100u);
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    ASSERT_TRUE(second.contains(name)) << name;
    // Compared inside EXPECT_TRUE so that a mismatch prints the file name and not the binary
    // contents of both files.
    EXPECT_TRUE(bytes == second[name]) << name << " differs";
  }
}

// Each case holds one bad value and leaves the other table empty, so the failing exit status can
// be put down to that value: a sprite kind, a blade, a wave, then a colour.
TEST(AssetGenerator, RejectsATableWithAnUnknownKindOrWave) {
  struct Case {
    const char* art;
    const char* sound;
  } cases[] = {
      {R"({"sprites": [{"name": "odd", "kind": "teapot"}]})", R"({"sounds": []})"},
      {R"({"sprites": [{"name": "knife", "kind": "knife", "blade": "spoon"}]})", R"({"sounds": []})"},
      {R"({"sprites": []})", R"({"sounds": [{"name": "beep", "layers": [{"wave": "kazoo"}]}]})"},
      {R"({"sprites": [{"name": "dot", "kind": "dot", "color": "red"}]})", R"({"sounds": []})"},
  };
  for (const Case& c : cases) {
    testsupport::TempFolder folder;
    std::ofstream(folder.Path() / "art.json") << c.art;
    std::ofstream(folder.Path() / "sound.json") << c.sound;
    EXPECT_NE(RunGenerator(folder.Path() / "art.json", folder.Path() / "sound.json", folder.Path() / "out"), 0) << c.art << c.sound;
  }
}

// Each semitone multiplies the frequency by the twelfth root of 2. C4 lies 9 semitones below A4,
// so it is 440 * 2^(-9/12) = 261.63. C#5 and Db5 are one pitch under two names, and H is not
// accepted as a note letter.
TEST(NoteFrequency, FollowsEqualTemperamentFromA4) {
  struct Case {
    const char* note;
    float hz;
  } cases[] = {{"A4", 440.f}, {"A5", 880.f}, {"C4", 261.63f}, {"C#5", 554.37f}, {"Db5", 554.37f}, {"Bb2", 116.54f}, {"G7", 3135.96f}};
  for (const Case& c : cases) EXPECT_NEAR(assets::NoteFrequency(c.note), c.hz, 0.02f) << c.note;
  EXPECT_THROW(assets::NoteFrequency("H4"), std::runtime_error);
}

}  // namespace
