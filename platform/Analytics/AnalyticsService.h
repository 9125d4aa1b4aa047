#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Tasks/Task.h"

namespace platform {

// Stand-in for the analytics service of the phone. Calls complete a frame
// later on the main thread, like the real one; events are appended as JSON lines
// to the file named by the setting "analytics.eventsFile" (default:
// analytics-events.jsonl in the data folder). Tests script failures. What it
// has sent and been scripted to do belongs to the current engine: a new engine
// finds it as after a fresh install.

enum class ServiceStatus { Available, Disabled, Missing, Updating };
std::string_view ToString(ServiceStatus status);

using AnalyticsValue = std::variant<std::int32_t, std::int64_t, double, std::string>;

struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;
  bool operator==(const AnalyticsParameter&) const = default;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
};

// The service's default app; exists once a dependency check has found the service available.
struct AnalyticsApp {
  std::string name = "[DEFAULT]";
};

class AnalyticsService {
 public:
  // Checks (and would repair) what the service needs; completes on a later frame.
  static engine::Task<ServiceStatus> EnsureDependenciesAsync();
  // The default app, or null before a successful check.
  static const AnalyticsApp* DefaultApp();
  static void LogEvent(std::string name, std::vector<AnalyticsParameter> parameters = {});

  // Scripting and inspection for tests.
  static void ScriptUnavailable(int attempts, ServiceStatus status = ServiceStatus::Updating);
  static void ScriptMissingDefaultApp(int attempts);
  // The newest events sent (up to a few thousand), oldest first.
  static const std::vector<AnalyticsEvent>& SentEvents();
  static int CheckCount();
  static std::filesystem::path EventsFile();
};

std::string_view TypeName(const AnalyticsValue& value);

}  // namespace platform
