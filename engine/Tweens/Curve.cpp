/*
 * Reads designer JSON into a key list and samples it as a piecewise cubic. FromJson passes each
 * array element to ReadKey, which pulls its numbers through ReadNumber, and a malformed element
 * throws before a Curve is built. Evaluate searches by time, so it depends on the order the
 * constructor gives the keys.
 */
#include "engine/Tweens/Curve.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

float ReadNumber(const nlohmann::json& node, std::size_t index, const char* what) {
  if (!node.is_number()) {
    throw std::runtime_error("curve key " + std::to_string(index) + ": " + what + " must be a number, got " +
                             node.dump());
  }
  return node.get<float>();
}

CurveKey ReadKey(const nlohmann::json& node, std::size_t index) {
  CurveKey key;
  if (node.is_array()) {
    // In this form tangents come as a pair or not at all; the object form below accepts either one
    // alone.
    if (node.size() != 2 && node.size() != 4) {
      throw std::runtime_error("curve key " + std::to_string(index) +
                               ": expected [time, value] or [time, value, inTangent, outTangent]");
    }
    key.time = ReadNumber(node[0], index, "time");
    key.value = ReadNumber(node[1], index, "value");
    if (node.size() == 4) {
      key.inTangent = ReadNumber(node[2], index, "inTangent");
      key.outTangent = ReadNumber(node[3], index, "outTangent");
    }
    return key;
  }
  if (node.is_object()) {
    if (!node.contains("time") || !node.contains("value")) {
      throw std::runtime_error("curve key " + std::to_string(index) + ": needs \"time\" and \"value\"");
    }
    key.time = ReadNumber(node["time"], index, "time");
    key.value = ReadNumber(node["value"], index, "value");
    if (node.contains("inTangent")) key.inTangent = ReadNumber(node["inTangent"], index, "inTangent");
    if (node.contains("outTangent")) key.outTangent = ReadNumber(node["outTangent"], index, "outTangent");
    return key;
  }
  throw std::runtime_error("curve key " + std::to_string(index) + ": expected an array or an object, got " +
                           node.dump());
}

}  // namespace

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time keep the caller's order and form a step: at that exact time the
  // later one's value is returned.
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::Linear() { return Curve({{0.f, 0.f, 1.f, 1.f}, {1.f, 1.f, 1.f, 1.f}}); }

Curve Curve::FromJson(const nlohmann::json& json) {
  if (!json.is_array()) throw std::runtime_error("a curve must be an array of keys, got " + json.dump());
  if (json.empty()) throw std::runtime_error("a curve needs at least one key");
  std::vector<CurveKey> keys;
  keys.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    keys.push_back(ReadKey(json[i], i));
    // Checked before the constructor sorts, since sorting would hide misordered input.
    if (i > 0 && keys[i].time <= keys[i - 1].time) {
      throw std::runtime_error("curve key " + std::to_string(i) + ": times must increase");
    }
  }
  return Curve(std::move(keys));
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0.f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // Finds the first key strictly later than `time`. The end checks above leave a key on both
  // sides: with keys at 0, 1 and 3 and time 1, `b` is the key at 3 and `a` the one at 1.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const CurveKey& key) { return t < key.time; });
  const CurveKey& b = *next;
  const CurveKey& a = *(next - 1);
  const float span = b.time - a.time;
  if (span <= 0.f) return b.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Tangents are slopes per unit of time while `s` runs from 0 to 1, hence the factor `span`.
  // Between (0, 0) and (2, 4) with zero tangents, time 1 gives s = 0.5 and the value 2.
  return (2.f * s3 - 3.f * s2 + 1.f) * a.value + (s3 - 2.f * s2 + s) * span * a.outTangent +
         (-2.f * s3 + 3.f * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

void from_json(const nlohmann::json& json, Curve& curve) { curve = Curve::FromJson(json); }

}  // namespace engine
