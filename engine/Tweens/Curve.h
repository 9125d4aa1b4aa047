#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace engine {

// One key of a designer-drawn curve; tangents are slopes (value per unit time).
struct CurveKey {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;
  float outTangent = 0.f;
};

// A key-framed curve, cubic Hermite between keys and flat beyond the ends.
// Tweens use one in place of an easing: progress 0..1 is spread over the
// keys' time span and the curve's value is the eased progress.
class Curve {
 public:
  Curve() = default;
  // Keys are put in time order.
  explicit Curve(std::vector<CurveKey> keys);
  // A straight ramp from (0, 0) to (1, 1).
  static Curve Linear();

  // Reads [[time, value, inTangent, outTangent], ...] (tangents may be left
  // out) or [{"time": t, "value": v, "inTangent": a, "outTangent": b}, ...]
  // (tangents optional, 0 when absent). Throws std::runtime_error naming the
  // faulty key on malformed input, keys out of time order, or no keys.
  static Curve FromJson(const nlohmann::json& json);

  float Evaluate(float time) const;
  const std::vector<CurveKey>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  float StartTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

 private:
  std::vector<CurveKey> keys_;
};

// Lets designer tables read a curve with json.get<Curve>().
void from_json(const nlohmann::json& json, Curve& curve);

}  // namespace engine
