/*
 * Checks how sprites are found, decoded, replaced and reported, using PNGs and a sprites.json
 * written into the fixture's art folder. Sprites is reached through static functions, and a lookup
 * by name finds the folder's files without an explicit load, so tests write their files before the
 * first lookup. A sprite moves from OnDisk to Decoded by a lookup or by background work, while
 * Sprites::Add puts one in from memory and wins over a file of the same name. SpriteHandle and
 * SpriteRenderer must follow such changes and not keep an old sprite.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/Core/Log.h"
#include "engine/Render/SpriteHandle.h"
#include "tests/engine/Render/RenderFixture.h"

namespace engine::testing {
namespace {

using SpritesTest = RenderTest;

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is written out before the function returns.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file) << text;
}

TEST_F(SpritesTest, LoadsPngsByStemWithOverridesFromSpritesJson) {
  auto art = folder_ / "art";
  // The sheet goes into a subfolder but is looked up as plain "sheet": the stem alone is the name.
  std::filesystem::create_directories(art / "knives");
  Image(200, 100, Red).SavePng(art / "wheel.png");
  Image sheet(64, 32, Blue);
  sheet.FillRect(32, 0, 32, 32, Green);
  sheet.SavePng(art / "knives" / "sheet.png");
  // The rect is in pixels and picks the green right half. At 32 pixels per unit it measures 1 x 1
  // units, and a pivot y of 0 is the bottom edge.
  WriteFile(art / "sprites.json", R"({"sheet": {"pivot": [0.5, 0], "pixelsPerUnit": 32, "rect": [32, 0, 32, 32]}})");

  const Sprite& wheel = Sprites::Get("wheel");
  EXPECT_FALSE(wheel.placeholder);
  EXPECT_NEAR(wheel.WorldSize().x, 2.f, 1e-5f);  // 100 pixels per unit by default
  EXPECT_NEAR(wheel.LocalMin().x, -1.f, 1e-5f);  // centred
  const Sprite& cut = Sprites::Get("sheet");
  EXPECT_EQ(cut.rect, (Rect{32.f, 0.f, 32.f, 32.f}));
  EXPECT_NEAR(cut.WorldSize().y, 1.f, 1e-5f);
  EXPECT_NEAR(cut.LocalMin().y, 0.f, 1e-5f);  // pivot at the bottom edge

  // Only the cut region is drawn: green, never the blue half.
  camera_->SetOrthographicSize(1.f);  // 80 px per unit
  auto& r = Place("sheet");
  // With the pivot at the bottom, half a unit down centres the sprite on the origin.
  r.GetTransform().SetPosition({0.f, -0.5f});
  Image frame = Frame();
  EXPECT_TRUE(Near(frame.At(W / 2, H / 2), Green));
  // The sprite covers pixels 10 to 90 by 40 to 120. This probe at (15, 60) is near its left edge,
  // where blue would show first if the cut were wrong.
  EXPECT_TRUE(Near(frame.At(W / 2 - 35, H / 2 - 20), Green));
  Bounds b = r.GetBounds();
  EXPECT_NEAR(b.Min().y, -0.5f, 1e-5f);
  EXPECT_NEAR(b.Max().y, 0.5f, 1e-5f);
}

TEST_F(SpritesTest, OverridesMayBeWrappedWithAFolderDefault) {
  auto art = folder_ / "art";
  Image(50, 50, Red).SavePng(art / "plain.png");
  Image(50, 50, Red).SavePng(art / "tall.png");
  WriteFile(art / "sprites.json",
            R"({"pixelsPerUnit": 50, "sprites": {"tall": {"pivot": [0.5, 1], "pixelsPerUnit": 25}}})");
  // "plain" has no entry and takes the folder's 50 pixels per unit: 50 / 50 = 1. "tall" sets its
  // own 25, so 50 / 25 = 2, and its pivot y of 1 puts the top edge at local 0.
  EXPECT_NEAR(Sprites::Get("plain").WorldSize().x, 1.f, 1e-5f);
  EXPECT_NEAR(Sprites::Get("tall").WorldSize().y, 2.f, 1e-5f);
  EXPECT_NEAR(Sprites::Get("tall").LocalMax().y, 0.f, 1e-5f);
}

TEST_F(SpritesTest, BadOverridesAreClearErrors) {
  auto art = folder_ / "art";
  Image(4, 4, Red).SavePng(art / "a.png");
  struct Case {
    const char* json;
    const char* fragment;
  };
  // Each fragment must appear in the message, so that whoever edits the JSON learns which key is
  // wrong.
  const Case cases[] = {
      {"{ not json", "not valid JSON"},
      {R"({"a": {"pixelsPerUnit": 0}})", "pixelsPerUnit"},
      {R"({"a": {"pivot": [1]}})", "pivot"},
      {R"({"a": {"rect": [0, 0, "w", 4]}})", "rect"},
      {R"({"pixelsPerUnit": -1, "sprites": {}})", "pixelsPerUnit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    WriteFile(art / "sprites.json", c.json);
    // Only std::runtime_error is caught. The JSON library's parse error is not one, so it has to
    // be turned into one before it gets here.
    try {
      Sprites::LoadFolder(art);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(Sprites::LoadFolder(folder_ / "missing"), std::runtime_error);
}

// A new engine looks its sprites up afresh: a PNG written since an earlier
// engine decoded it shows as it is now.
TEST_F(SpritesTest, ANewEngineShowsAPngAsItIsNowNotAsAnEarlierEngineDecodedIt) {
  auto art = folder_ / "art";
  Image(4, 4, Red).SavePng(art / "swatch.png");
  EXPECT_TRUE(Near(Sprites::Get("swatch").image->At(0, 0), Red));
  // The old engine has to be gone before the file changes. render_ and camera_ pointed into it and
  // are not used again in this test.
  driver_.reset();
  // Another width as well as another colour, so a stale rect shows as surely as stale pixels.
  Image(8, 4, Blue).SavePng(art / "swatch.png");
  driver_ = std::make_unique<HeadlessDriver>();
  EXPECT_EQ(Sprites::StateOf("swatch"), SpriteState::OnDisk);
  const Sprite& now = Sprites::Get("swatch");
  EXPECT_EQ(now.rect.w, 8.f);
  EXPECT_TRUE(Near(now.image->At(0, 0), Blue));
}

TEST_F(SpritesTest, UnreadablePngAndOutOfRangeRectAreLoggedNotFatal) {
  auto art = folder_ / "art";
  WriteFile(art / "broken.png", "this is no png");
  Image(10, 10, Red).SavePng(art / "small.png");
  // The rect would reach pixel 15 of a 10 pixel image. Unlike a malformed entry this does not
  // throw: it is logged and the whole image is used.
  WriteFile(art / "sprites.json", R"({"small": {"rect": [5, 5, 10, 10]}})");
  Log::Clear();
  Sprites::LoadFolder(art);
  EXPECT_FALSE(Sprites::Has("broken"));
  EXPECT_TRUE(Log::Contains("broken.png"));
  ASSERT_TRUE(Sprites::Has("small"));
  EXPECT_EQ(Sprites::Get("small").rect, (Rect{0.f, 0.f, 10.f, 10.f}));
  EXPECT_TRUE(Log::Contains("outside its image"));
}

// A program can refuse to start with a picture missing or not whole, without decoding it.
TEST_F(SpritesTest, CheckFileNamesAMissingOrBrokenPng) {
  auto art = folder_ / "art";
  Image(4, 4, Red).SavePng(art / "whole.png");
  std::ifstream in(art / "whole.png", std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WriteFile(art / "garbage.png", "this is no png");
  WriteFile(art / "empty.png", "");
  // Losing 20 bytes takes the closing 12-byte IEND chunk and 8 bytes before it, while the
  // signature at the start stays. The file still counts as a PNG, but a short one.
  WriteFile(art / "cut.png", png.substr(0, png.size() - 20));
  // Added from memory with no file behind it, and still accepted by the check.
  Sprites::Add("made", Image(2, 2, Green));
  struct Case {
    const char* name;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {"whole", ""},
      {"made", ""},
      {"garbage", (art / "garbage.png").string() + " is not a PNG"},
      {"empty", (art / "empty.png").string() + " is not a PNG"},
      {"cut", (art / "cut.png").string() + " is cut short"},
      {"gone", "sprite 'gone' has no PNG: no gone.png under " + art.string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Sprites::CheckFile(c.name);
      EXPECT_EQ(c.error, "");
    } catch (const std::runtime_error& e) {
      // An empty string is found in any message, so without this line an accepted case that threw
      // would pass the check below.
      EXPECT_NE(c.error, "") << e.what();
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(Sprites::StateOf("whole"), SpriteState::OnDisk);  // checked, not decoded
}

TEST_F(SpritesTest, FolderSpritesAreListedOnceBeforeAndAfterFirstUse) {
  auto art = folder_ / "art";
  Image(4, 4, Red).SavePng(art / "a.png");
  Image(4, 4, Blue).SavePng(art / "b.png");
  Sprites::LoadFolder(art);
  const std::vector<std::string> both{"a", "b"};
  EXPECT_EQ(Sprites::Names(), both);
  EXPECT_EQ(Sprites::Get("b").image->At(0, 0), Blue);
  EXPECT_EQ(Sprites::Names(), both);
  // "a" has not been looked up yet while "b" has. The added sprite must win over the unread file,
  // and the name must still be listed once.
  Sprites::Add("a", Image(2, 2, Green));  // replaces the folder's, read or not
  EXPECT_EQ(Sprites::Get("a").image->At(0, 0), Green);
  EXPECT_EQ(Sprites::Names(), both);
}

TEST_F(SpritesTest, SpriteAddedLaterReplacesThePlaceholder) {
  auto& r = Place("late");
  EXPECT_TRUE(r.GetSprite()->placeholder);
  SolidSprite("late", Green);
  // The renderer is not told of the change. Its next GetSprite has to find the real sprite by
  // itself.
  EXPECT_FALSE(r.GetSprite()->placeholder);
  EXPECT_TRUE(Near(Frame().At(W / 2, H / 2), Green));
}

// The sprite a handle resolved is freed when one of its name replaces it or
// the sprites are cleared; the handle must never hand out the old one.
TEST_F(SpritesTest, HandleFollowsReplacedAndClearedSprites) {
  SpriteHandle none;
  // A handle without a name gives null, whereas a name that cannot be found gives a placeholder.
  EXPECT_EQ(none.Get(), nullptr);
  SpriteHandle handle("swapped");
  Sprites::Add("swapped", Image(4, 4, Color8{0, 255, 0, 255}));
  ASSERT_EQ(handle.Get()->rect.w, 4.f);
  // The two versions differ in width, 4 against 8, so the rect tells which one the handle returns.
  Sprites::Add("swapped", Image(8, 2, Color8{0, 0, 255, 255}));
  EXPECT_EQ(handle.Get()->rect.w, 8.f);
  EXPECT_EQ(handle.Get(), Sprites::Find("swapped"));
  // The missing sprite below is expected, so its log line is kept off stderr, and the echo is
  // switched on again afterwards.
  Log::SetEchoToStderr(false);
  Sprites::Clear();
  EXPECT_TRUE(handle.Get()->placeholder);
  Log::SetEchoToStderr(true);
  handle.SetName("other");
  // Added after the rename, so the handle must look up the new name and not return what it held
  // for the old one.
  Sprites::Add("other", Image(3, 3, Color8{255, 255, 255, 255}));
  EXPECT_EQ(handle.Get()->name, "other");
}

// Decoded in the background or at the lookup, a sprite is the same; what was
// replaced or is unreadable meanwhile is treated as a lookup would.
TEST_F(SpritesTest, SpritesDecodedInTheBackgroundAreTheSpritesALookupDecodes) {
  auto art = folder_ / "art";
  Image sheet(6, 4, Blue);
  sheet.FillRect(3, 0, 3, 4, Green);
  sheet.SavePng(art / "sheet.png");
  Image(4, 4, Red).SavePng(art / "early.png");
  Image(4, 4, Red).SavePng(art / "replaced.png");
  WriteFile(art / "broken.png", "not a png");
  WriteFile(art / "sprites.json", R"({"sheet": {"pixelsPerUnit": 3, "rect": [3, 0, 3, 4]}})");
  EXPECT_EQ(Sprites::StateOf("sheet"), SpriteState::OnDisk);
  EXPECT_EQ(Sprites::StateOf("early"), SpriteState::OnDisk);
  // The reference is kept to compare addresses later: background decoding must not replace a
  // sprite that is already decoded and in use.
  const Sprite& early = Sprites::Get("early");  // decoded before: skipped

  Sprites::DecodeInBackground({"sheet", "early", "replaced", "broken", "unknown"});
  EXPECT_NE(Sprites::StateOf("sheet"), SpriteState::OnDisk);
  EXPECT_EQ(Sprites::StateOf("unknown"), SpriteState::Unknown);
  // Added while the file's version may still be decoding. That result must not overwrite the white
  // one when it arrives.
  Sprites::Add("replaced", Image(2, 2, White));

  const Sprite& cut = Sprites::Get("sheet");
  EXPECT_EQ(Sprites::StateOf("sheet"), SpriteState::Decoded);
  EXPECT_FALSE(cut.placeholder);
  EXPECT_EQ(cut.rect, (Rect{3.f, 0.f, 3.f, 4.f}));
  EXPECT_EQ(cut.pixelsPerUnit, 3.f);
  // These are coordinates in the whole 6 x 4 image, not in the rect: the cut is applied when
  // drawing, and the blue half stays in memory.
  EXPECT_EQ(cut.image->At(4, 1), Green);
  EXPECT_EQ(cut.image->At(0, 1), Blue);
  EXPECT_EQ(&Sprites::Get("early"), &early);
  EXPECT_EQ(Sprites::Get("replaced").image->At(0, 0), White);
  Log::SetEchoToStderr(false);
  EXPECT_EQ(Sprites::Find("broken"), nullptr);
  Log::SetEchoToStderr(true);
  // "broken" drops out once its decode has failed, and asking for "unknown" did not create an
  // entry.
  const std::vector<std::string> names{"early", "replaced", "sheet"};
  EXPECT_EQ(Sprites::Names(), names);

  // Cleared while decoding: the folder is read again, nothing is left over.
  Sprites::Clear();
  Sprites::DecodeInBackground({"sheet", "early"});
  // Results still on their way belong to the cleared set and must not appear in the new one, hence
  // OnDisk again.
  Sprites::Clear();
  EXPECT_EQ(Sprites::StateOf("sheet"), SpriteState::OnDisk);
  EXPECT_EQ(Sprites::Get("sheet").image->At(4, 1), Green);
}

// While decoding is deferred, lookups note what they asked for and get a
// stand-in; holders of it get the real sprite afterwards.
TEST_F(SpritesTest, DeferredLookupsNoteTheirNamesAndHandlesLookAgainAfterwards) {
  auto art = folder_ / "art";
  Image(4, 4, Green).SavePng(art / "later.png");
  SpriteHandle handle("later");
  std::vector<std::string> noted;
  {
    // Deferral lasts as long as this object, so the scope around it ends it.
    Sprites::DeferDecoding deferred;
    EXPECT_NE(handle.Get(), nullptr);
    EXPECT_EQ(Sprites::StateOf("later"), SpriteState::OnDisk);
    // Copied out because deferred is destroyed at the closing brace.
    noted = deferred.Names();
  }
  EXPECT_EQ(noted, std::vector<std::string>{"later"});
  EXPECT_EQ(handle.Get()->image->At(0, 0), Green);
  EXPECT_EQ(handle.Get(), Sprites::Find("later"));
}

}  // namespace
}  // namespace engine::testing
