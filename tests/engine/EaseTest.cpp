/*
 * Checks the easing functions against a table of known values, and the keyframe curve against
 * results worked out by hand. The ease test walks one table row per ease and samples five moments.
 * The curve tests build curves from key lists and from both JSON forms, then read them back
 * through Evaluate. Malformed JSON must end in a std::runtime_error whose text points at the
 * faulty part.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/Tweens/Curve.h"
#include "engine/Tweens/Ease.h"

namespace engine {
namespace {

// One table row. The values may lie outside 0 to 1, since the Back and Elastic eases overshoot:
// OutBack at 0.5 is 1.087697, so clamping the result of EaseValue would fail here.
struct EaseCase {
  Ease ease;
  float at[3];  // the reference values at 0.25, 0.5 and 0.75
};

// Published reference values of the classic easing equations.
const EaseCase easeCases[] = {
    {Ease::Linear, {0.250000f, 0.500000f, 0.750000f}},
    {Ease::InSine, {0.076120f, 0.292893f, 0.617317f}},
    {Ease::OutSine, {0.382683f, 0.707107f, 0.923880f}},
    {Ease::InOutSine, {0.146447f, 0.500000f, 0.853553f}},
    {Ease::InQuad, {0.062500f, 0.250000f, 0.562500f}},
    {Ease::OutQuad, {0.437500f, 0.750000f, 0.937500f}},
    {Ease::InOutQuad, {0.125000f, 0.500000f, 0.875000f}},
    {Ease::InCubic, {0.015625f, 0.125000f, 0.421875f}},
    {Ease::OutCubic, {0.578125f, 0.875000f, 0.984375f}},
    {Ease::InOutCubic, {0.062500f, 0.500000f, 0.937500f}},
    {Ease::InQuart, {0.003906f, 0.062500f, 0.316406f}},
    {Ease::OutQuart, {0.683594f, 0.937500f, 0.996094f}},
    {Ease::InOutQuart, {0.031250f, 0.500000f, 0.968750f}},
    {Ease::InQuint, {0.000977f, 0.031250f, 0.237305f}},
    {Ease::OutQuint, {0.762695f, 0.968750f, 0.999023f}},
    {Ease::InOutQuint, {0.015625f, 0.500000f, 0.984375f}},
    {Ease::InExpo, {0.005524f, 0.031250f, 0.176777f}},
    {Ease::OutExpo, {0.823223f, 0.968750f, 0.994476f}},
    {Ease::InOutExpo, {0.015625f, 0.500000f, 0.984375f}},
    {Ease::InCirc, {0.031754f, 0.133975f, 0.338562f}},
    {Ease::OutCirc, {0.661438f, 0.866025f, 0.968246f}},
    {Ease::InOutCirc, {0.066987f, 0.500000f, 0.933013f}},
    {Ease::InBack, {-0.064137f, -0.087698f, 0.182590f}},
    {Ease::OutBack, {0.817410f, 1.087697f, 1.064137f}},
    {Ease::InOutBack, {-0.099682f, 0.500000f, 1.099682f}},
    {Ease::InElastic, {-0.005524f, -0.015625f, 0.088388f}},
    {Ease::OutElastic, {0.911612f, 1.015625f, 1.005524f}},
    {Ease::InOutElastic, {0.011969f, 0.500000f, 0.988031f}},
    {Ease::InBounce, {0.027344f, 0.234375f, 0.527344f}},
    {Ease::OutBounce, {0.472656f, 0.765625f, 0.972656f}},
    {Ease::InOutBounce, {0.117188f, 0.500000f, 0.882812f}},
};

TEST(EaseTest, MatchesReferenceValuesAndPinsBothEnds) {
  // Counts rows against the enum, which works while InOutBounce is the last enumerator and
  // numbering starts at zero without gaps. An ease added after it needs this line changed along
  // with a new row.
  static_assert(std::size(easeCases) == static_cast<std::size_t>(Ease::InOutBounce) + 1, "every ease is listed");
  for (const auto& c : easeCases) {
    SCOPED_TRACE("ease #" + std::to_string(static_cast<int>(c.ease)));
    EXPECT_NEAR(EaseValue(c.ease, 0.f), 0.f, 1e-5f);
    EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.at[0], 1e-5f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.at[1], 1e-5f);
    EXPECT_NEAR(EaseValue(c.ease, 0.75f), c.at[2], 1e-5f);
    EXPECT_NEAR(EaseValue(c.ease, 1.f), 1.f, 1e-5f);
  }
}

TEST(CurveTest, PassesThroughKeysAndFollowsTangentsBetween) {
  // Flat tangents give a smooth step between keys; slope-1 tangents a straight line.
  Curve hill({{0.f, 0.f, 0.f, 0.f}, {0.5f, 1.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}});
  EXPECT_FLOAT_EQ(hill.Evaluate(0.f), 0.f);
  EXPECT_FLOAT_EQ(hill.Evaluate(0.5f), 1.f);
  EXPECT_FLOAT_EQ(hill.Evaluate(1.f), 0.f);
  // A quarter of the way into the first segment, 0.125 / 0.5 = 0.25, and the smooth step gives 3 *
  // 0.0625 - 2 * 0.015625 = 0.15625.
  EXPECT_NEAR(hill.Evaluate(0.125f), 0.15625f, 1e-6f);
  EXPECT_NEAR(hill.Evaluate(0.75f), 0.5f, 1e-6f);
  // Times outside the keys hold the value of the nearest end key instead of extrapolating.
  EXPECT_FLOAT_EQ(hill.Evaluate(-3.f), 0.f);
  EXPECT_FLOAT_EQ(hill.Evaluate(7.f), 0.f);

  Curve ramp = Curve::Linear();
  for (float t : {0.1f, 0.33f, 0.9f}) EXPECT_NEAR(ramp.Evaluate(t), t, 1e-6f);

  // Keys given out of order are sorted.
  Curve shuffled({{1.f, 2.f}, {0.f, 0.f, 2.f, 2.f}});
  // Halfway along, the end value adds 0.5 * 2 = 1 and the start slope of 2 adds 0.125 * 2 = 0.25.
  // The key at time 1 has flat tangents and adds nothing more.
  EXPECT_NEAR(shuffled.Evaluate(0.5f), 1.25f, 1e-6f);
}

TEST(CurveTest, ReadsBothJsonForms) {
  auto rows = Curve::FromJson(nlohmann::json::parse("[[0, 0, 0, 1], [0.5, 1], [2, 0.25, -1, 0]]"));
  auto objects = nlohmann::json::parse(
                     R"([{"time": 0, "value": 0, "outTangent": 1}, {"time": 0.5, "value": 1},
                         {"time": 2, "value": 0.25, "inTangent": -1}])")
                     .get<Curve>();
  ASSERT_EQ(rows.Keys().size(), 3u);
  ASSERT_EQ(objects.Keys().size(), 3u);
  EXPECT_FLOAT_EQ(rows.EndTime(), 2.f);
  // The middle key leaves out its tangents in both forms, so this also holds the two readers to
  // the same defaults.
  for (float t : {0.f, 0.2f, 0.5f, 1.3f, 2.f}) EXPECT_FLOAT_EQ(rows.Evaluate(t), objects.Evaluate(t));
  EXPECT_FLOAT_EQ(rows.Keys()[0].outTangent, 1.f);
  EXPECT_FLOAT_EQ(rows.Keys()[2].inTangent, -1.f);
}

TEST(CurveTest, RejectsMalformedJsonNamingTheKey) {
  struct Bad {
    const char* json;
    const char* fragment;
  };
  const Bad cases[] = {
      {R"({"time": 0})", "array of keys"},
      {"[]", "at least one key"},
      {"[[0, 0], [1]]", "curve key 1"},
      {R"([[0, "zero"]])", "value must be a number"},
      {"[[0, 0], [0, 1]]", "times must increase"},
      {R"([{"time": 0}])", "\"value\""},
      {"[5]", "curve key 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      // Each text is valid JSON, so parse succeeds and the error has to come from FromJson. The
      // JSON library's own exceptions do not derive from std::runtime_error, so one that leaked
      // out would miss the handler below and fail the test.
      Curve::FromJson(nlohmann::json::parse(c.json));
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine
