/*
 * Checks the ordinal, word-wrap and image-blend helpers, and the balance that CurrencyController
 * keeps in the device preferences under "ruby". The helper tests work on tables and in-memory
 * images. The balance test builds a FreshDevice first, because the opening figure of 10 has to
 * come from a device with nothing stored yet.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Storage/Preferences.h"
#include "game/frontend/dialogs/CurrencyController.h"
#include "game/frontend/dialogs/MSExtentionMethos.h"
#include "tests/game/support/Shell.h"

namespace game::testing {
namespace {

TEST(MSExtentionMethosTest, OrdinalSuffixes) {
  // 11, 12 and 13 take "th" despite their last digit, and 111 and 112 show that the exception goes
  // by the last two digits; 101 is back to "st".
  const std::pair<int, const char*> cases[] = {{1, "st"},  {2, "nd"},   {3, "rd"},   {4, "th"},  {11, "th"}, {12, "th"},
                                               {13, "th"}, {21, "st"},  {22, "nd"},  {112, "th"}, {111, "th"}, {101, "st"}};
  for (auto [value, suffix] : cases) EXPECT_EQ(MSExtentionMethos::ToOrdinal(value), suffix) << value;
}

TEST(MSExtentionMethosTest, WrapTextKeepsTrailingSpacesAndBreaksBeforeAWordThatWouldOverflow) {
  struct Case {
    const char* sentence;
    std::size_t width;
    const char* wrapped;
  };
  // The space after a word does not count against the width: "a" fits a width of 1 with no break
  // before it, though its line then holds two characters.
  const Case cases[] = {
      {"one two three", 8, "one two \nthree "},
      {"one two", 20, "one two "},
      {"enormous", 3, "\nenormous "},  // a long first word leaves an empty first line
      {"a b", 1, "a \nb "},
  };
  for (const auto& c : cases) EXPECT_EQ(MSExtentionMethos::WrapText(c.sentence, c.width), c.wrapped) << c.sentence;
}

TEST(MSExtentionMethosTest, AlphaBlendCompositesLaterImagesOverTheFirst) {
  std::vector<engine::Image> layers;
  layers.emplace_back(2, 1, engine::Color8{255, 0, 0, 255});
  layers.emplace_back(2, 1, engine::Color8{0, 0, 255, 128});
  layers[1].Set(1, 0, {0, 0, 0, 0});
  auto& out = MSExtentionMethos::AlphaBlend(layers);
  // The blend is written into the first layer and a reference to it is returned, so `out` points
  // into the vector.
  EXPECT_EQ(&out, &layers[0]);
  const auto half = out.At(0, 0);
  EXPECT_EQ(half.a, 255);
  // An alpha of 128 is about 0.502, so blue gives 255 * 0.502 = 128 and red keeps the other 127;
  // the tolerance of 1 allows for rounding.
  EXPECT_NEAR(half.r, 127, 1);
  EXPECT_NEAR(half.b, 128, 1);
  EXPECT_EQ(out.At(1, 0), (engine::Color8{255, 0, 0, 255}));  // a clear top leaves the bottom
  // Growing the vector may move its images and leave `out` dangling, so the blended pixels are
  // read before this line.
  layers.emplace_back(3, 1);
  EXPECT_THROW(MSExtentionMethos::AlphaBlend(layers), std::invalid_argument);
}

TEST(CurrencyControllerTest, TheStoredBalanceStartsAtTenAndIsNeverOverdrawn) {
  FreshDevice device;
  EXPECT_EQ(CurrencyController::GetBalance(), 10);
  int changes = 0, increased = 0;
  auto a = CurrencyController::onBalanceChanged->Subscribe([&] { ++changes; });
  auto b = CurrencyController::onBallanceIncreased->Subscribe([&](int v) { increased += v; });
  EXPECT_FALSE(CurrencyController::DebitBalance(11));
  EXPECT_EQ(CurrencyController::GetBalance(), 10);
  EXPECT_EQ(changes, 0);
  CurrencyController::CreditBalance(5);
  EXPECT_EQ(increased, 5);
  EXPECT_TRUE(CurrencyController::DebitBalance(15));
  EXPECT_EQ(CurrencyController::GetBalance(), 0);
  // The credit (10 to 15) and the debit (15 to 0) count; the refused debit of 11 raised no event.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(engine::Preferences::GetInt("ruby"), 0);
}

}  // namespace
}  // namespace game::testing
