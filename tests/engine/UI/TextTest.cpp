/*
 * Follows text from markup to measured lines. Markup is parsed into styled runs, the layout turns
 * runs into pieces that each carry a line number, and a label reports the size its text would
 * like. Parser cases compare whole run lists, while layout cases rebuild the lines from their
 * pieces. Widths to wrap at are measured with the same font at run time, so the wrapping tests
 * stop early when no font is available.
 */
#include <gtest/gtest.h>

#include "engine/UI/Label.h"
#include "engine/UI/RichText.h"
#include "engine/UI/TextLayout.h"
#include "tests/engine/UI/UiFixture.h"

namespace engine::testing {
namespace {

const Color RedC{1, 0, 0, 1};
const Color GreenC{0, 1, 0, 1};

TEST(RichText, ParsesColourAndBoldRuns) {
  struct Case {
    const char* text;
    std::vector<TextRun> expected;
  };
  // An unclosed tag styles the text to its end, while an unknown tag, a stray closing tag or an
  // unreadable colour stays in the text as written. An inner colour hides the outer one only until
  // it closes, so a, b, c come out red, green, red. The last two of eight hex digits are alpha: 80
  // is 128, hence 128 / 255.
  const Case cases[] = {
      {"plain", {{"plain", false, std::nullopt}}},
      {"a<b>b</b>c", {{"a", false, std::nullopt}, {"b", true, std::nullopt}, {"c", false, std::nullopt}}},
      {"<color=#FF0000>red</color> x", {{"red", false, RedC}, {" x", false, std::nullopt}}},
      {"<color=red><b>R</b></color>", {{"R", true, RedC}}},
      {"<color=red>a<color=#00FF00>b</color>c</color>", {{"a", false, RedC}, {"b", false, GreenC}, {"c", false, RedC}}},
      {"<color=#FF000080>half</color>", {{"half", false, Color{1, 0, 0, 128 / 255.f}}}},
      {"<B>loud</B>", {{"loud", true, std::nullopt}}},
      {"<b>left open", {{"left open", true, std::nullopt}}},
      {"<i>x</i>", {{"<i>x</i>", false, std::nullopt}}},
      {"</b>x", {{"</b>x", false, std::nullopt}}},
      {"<color=nonsense>x</color>", {{"<color=nonsense>x</color>", false, std::nullopt}}},
      {"a < b and c > d", {{"a < b and c > d", false, std::nullopt}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRichText(c.text), c.expected);
  }
}

// The number of lines comes from lineWidths, so a line without pieces still appears, as an empty
// string. Each piece's line must lie below that count, because the index is not checked.
std::vector<std::string> LineTexts(const detail::TextBlock& block) {
  std::vector<std::string> lines(block.lineWidths.size());
  for (auto& p : block.pieces) lines[static_cast<std::size_t>(p.line)] += p.text;
  return lines;
}

TEST(TextLayoutTest, WrapsBetweenWordsAndBreaksAtNewlines) {
  ASSERT_TRUE(detail::FontsAvailable());
  const int size = 40;
  float twoWords = detail::MeasureTextWidth("one two", false, size);
  struct Case {
    const char* what;
    std::string text;
    float wrapWidth;
    std::vector<std::string> expected;
  };
  // A wrap width of 0 turns wrapping off, yet newlines still break. The space at a wrap stays on
  // the upper line, as in "one two ", whereas a newline is dropped. At width 5 no word fits, and
  // each is kept whole on its own line.
  const Case cases[] = {
      {"no wrapping", "one two three", 0.f, {"one two three"}},
      {"wraps before the word that would pass", "one two three", twoWords + 1.f, {"one two ", "three"}},
      {"a word longer than the width stands alone", "one two", 5.f, {"one ", "two"}},
      {"newlines always break", "one\ntwo", 0.f, {"one", "two"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto block = detail::LayoutText({{c.text, false, std::nullopt}}, size, c.wrapWidth);
    EXPECT_EQ(LineTexts(block), c.expected);
    EXPECT_FLOAT_EQ(block.height, block.lineHeight * static_cast<float>(c.expected.size()));
  }
  // A line's width leaves out its trailing space.
  auto block = detail::LayoutText({{"one two three", false, std::nullopt}}, size, twoWords + 1.f);
  EXPECT_NEAR(block.lineWidths[0], twoWords, 1.f);
}

// Asked to, wrapping breaks a word wider than the line between characters, so nothing runs past the
// edge; each piece fits, and the pieces read as the word.
TEST(TextLayoutTest, ALongWordIsBrokenWhenAskedTo) {
  ASSERT_TRUE(detail::FontsAvailable());
  const int size = 30;
  const std::string word = "{\"accessToken\":\"***\",\"timeExpired\":\"2027-04-28T09:31:01\"}";
  // At a third of its own width the word needs at least three lines; "ok " on a line before it
  // makes the four asserted below.
  const float width = detail::MeasureTextWidth(word, false, size) / 3.f;
  auto block = detail::LayoutText({{"ok " + word + " end", false, std::nullopt}}, size, width, 1.f, detail::LongWords::Break);
  auto lines = LineTexts(block);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "ok ");
  std::string joined;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) joined += lines[i];
  EXPECT_EQ(joined + lines.back(), word + " end");
  for (float w : block.lineWidths) EXPECT_LE(w, width + 0.5f);
  // Characters of more than one byte stay whole.
  auto accents = detail::LayoutText({{"ĐăngNhậpThànhCông", false, std::nullopt}}, size, 40.f, 1.f, detail::LongWords::Break);
  for (auto& line : LineTexts(accents)) EXPECT_FALSE(line.empty());
  std::string rejoined;
  for (auto& line : LineTexts(accents)) rejoined += line;
  EXPECT_EQ(rejoined, "ĐăngNhậpThànhCông");
}

TEST(TextLayoutTest, RunsKeepTheirStyleAcrossLines) {
  auto runs = ParseRichText("<b>Bold words</b> then <color=red>red</color>");
  auto block = detail::LayoutText(runs, 40, 0.f);
  ASSERT_EQ(block.pieces.size(), 3u);
  EXPECT_TRUE(block.pieces[0].bold);
  EXPECT_FALSE(block.pieces[1].bold);
  EXPECT_EQ(block.pieces[2].color, RedC);
  // With no wrapping the runs share one line, so the second piece starts where the first ends.
  EXPECT_FLOAT_EQ(block.pieces[1].x, block.pieces[0].width);
  EXPECT_GT(detail::MeasureTextWidth("Bold words", true, 40), detail::MeasureTextWidth("Bold words", false, 40));
}

TEST_F(UiTest, PreferredSizeIsInReferenceUnitsAtAnyScreenSize) {
  // Start replaces the driver, so each call measures in a new engine; plain numbers are returned
  // because the label does not outlive it.
  auto measure = [this](int width, int height) {
    Start(width, height);
    auto& canvas = MakeCanvas();
    auto& rect = Centered("Message", canvas.GetEntity(), {300, 100});
    auto& label = rect.GetEntity().AddComponent<Label>();
    label.SetText("Opps! Don't have enough apples");
    label.SetFontSize(40);
    driver_->Step();
    return std::pair{label.PreferredWidth(), label.PreferredHeight()};
  };
  auto [fullWidth, fullHeight] = measure(1080, 1920);
  auto [halfWidth, halfHeight] = measure(540, 960);
  // The preferred width is that of the unwrapped text, so it may exceed the 300 units of the
  // rectangle.
  EXPECT_GT(fullWidth, 300.f);
  // Sizes in pixels would halve on the half-size screen; the 5 and 10 per cent margins allow only
  // for small differences in measuring.
  EXPECT_NEAR(halfWidth, fullWidth, fullWidth * 0.05f);
  // Wrapped into 300 units the text takes more than one line.
  EXPECT_GT(fullHeight, 1.5f * detail::FontLineSkip(40));
  EXPECT_NEAR(halfHeight, fullHeight, fullHeight * 0.1f);
}

}  // namespace
}  // namespace engine::testing
