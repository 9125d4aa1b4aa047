#pragma once
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/Core/ColorText.h"
#include "engine/Core/Math.h"

namespace engine {

// Whether the data must give a field, or may leave it at its default.
enum class Presence { Optional, Required };

// Reads a component's designer fields, naming the component and key in the
// error when a value has the wrong type; absent keys leave the field as it is,
// unless the field is required.
class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, std::string owner) : fields_(fields), owner_(std::move(owner)) {}

  template <class T>
  void Read(const char* key, T& out, Presence presence = Presence::Optional) const {
    const nlohmann::json* value = Find(key);
    if (!value && presence == Presence::Required) throw std::runtime_error(owner_ + "." + key + " is missing");
    if (!value) return;
    if constexpr (std::is_same_v<T, bool>) {
      if (!value->is_boolean()) Fail(key, "true or false");
      out = value->get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      if (!value->is_number_integer()) Fail(key, "a whole number");
      out = value->get<T>();
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (!value->is_number()) Fail(key, "a number");
      out = value->get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!value->is_string()) Fail(key, "a string");
      out = value->get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec2>) {
      if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() || !(*value)[1].is_number())
        Fail(key, "[x, y]");
      out = {(*value)[0].get<float>(), (*value)[1].get<float>()};
    } else if constexpr (std::is_same_v<T, Color>) {
      try {
        out = ReadColor(*value);
      } catch (const std::runtime_error&) {
        Fail(key, "a colour: [r, g, b], [r, g, b, a] in 0..1, \"#rrggbb\" or \"#rrggbbaa\"");
      }
    } else {
      static_assert(sizeof(T) == 0, "unsupported field type");
    }
  }

  // A number that may not be below `minimum`: prices, counts, durations.
  template <class T>
  void ReadAtLeast(const char* key, T& out, T minimum, Presence presence = Presence::Optional) const {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    T value = out;
    Read(key, value, presence);
    if (value < minimum) {
      Fail(key, std::string(std::is_integral_v<T> ? "a whole number" : "a number") + " of at least " +
                    std::to_string(minimum));
    }
    out = value;
  }

  // An enumeration written as one of its names.
  template <class E>
  void ReadEnum(const char* key, E& out, std::initializer_list<std::pair<const char*, E>> names) const {
    const nlohmann::json* value = Find(key);
    if (!value) return;
    std::string expected;
    for (auto& [name, e] : names) {
      if (value->is_string() && value->get<std::string>() == name) {
        out = e;
        return;
      }
      expected += expected.empty() ? "" : ", ";
      expected += '"' + std::string(name) + '"';
    }
    Fail(key, "one of " + expected);
  }

 private:
  const nlohmann::json* Find(const char* key) const {
    if (!fields_.is_object()) return nullptr;
    auto it = fields_.find(key);
    return it == fields_.end() || it->is_null() ? nullptr : &*it;
  }
  [[noreturn]] void Fail(const char* key, const std::string& expected) const {
    const nlohmann::json* value = Find(key);
    throw std::runtime_error(owner_ + "." + key + " must be " + expected + ", not " + (value ? value->dump() : "missing"));
  }

  const nlohmann::json& fields_;
  std::string owner_;
};

}  // namespace engine
