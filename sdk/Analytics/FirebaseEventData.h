#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace Zorbel::SDK::Ads {

// Which of the five sending forms a queued event takes.
enum class EventParamType : int { Int = 0, Long = 1, Double = 2, String = 3, None = 4 };

using EventParamValue = std::variant<std::monostate, std::int32_t, std::int64_t, double, std::string>;

// One analytics event held back until the service is ready.
struct FirebaseEventData {
  FirebaseEventData(std::string name, std::optional<std::string> parameterName, EventParamValue parameterValue,
                    EventParamType paramType)
      : Name(std::move(name)),
        ParameterName(std::move(parameterName)),
        ParameterValue(std::move(parameterValue)),
        ParamType(paramType) {}

  std::string Name;
  std::optional<std::string> ParameterName;  // absent for None
  EventParamValue ParameterValue;            // monostate for None
  EventParamType ParamType;
};

}  // namespace Zorbel::SDK::Ads
