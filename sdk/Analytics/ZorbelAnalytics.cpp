/*
 * Sends each event at once or queues it, depending on whether the live ZorbelFireBaseInit reports
 * the service initialized. The single-parameter overloads share SendOrQueue, and the name-only one
 * makes the same choice itself. Queued events come back through these same overloads when the
 * queue is drained. Parameter lists and ad revenue bypass the queue.
 */
#include "sdk/Analytics/ZorbelAnalytics.h"

#include <charconv>

#include "sdk/Analytics/ZorbelFireBaseInit.h"
#include "engine/Core/Log.h"

namespace Zorbel::SDK::Ads::Analytics {

namespace {

// No live instance counts as not ready, so an event logged that early is queued rather than sent.
bool IsReady() {
  auto* init = ZorbelFireBaseInit::Instance();
  return init && init->IsFirebaseInitialized();
}

// The value comes in two forms, one for the queue and one for the service, and only one is used.
// The type must name the alternative held in value: the drain reads it back by that tag, and a
// mismatch would send the event without its parameter.
void SendOrQueue(const std::string& name, const std::string& parameterName, EventParamValue value, EventParamType type,
                 platform::AnalyticsValue sent) {
  if (IsReady()) {
    platform::AnalyticsService::LogEvent(name, {{parameterName, std::move(sent)}});
  } else {
    ZorbelFireBaseInit::Enqueue(FirebaseEventData(name, parameterName, std::move(value), type));
  }
}

// Shortest round-trip text of a double, as the log shows it.
std::string Shortest(double value) {
  char buffer[64];
  // to_chars writes no terminating zero, so the string is built from the range up to end.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

void ZorbelAnalytics::LogEvent(const std::string& name, const std::string& parameterName,
                               const std::string& parameterValue) {
  SendOrQueue(name, parameterName, parameterValue, EventParamType::String, parameterValue);
}

void ZorbelAnalytics::LogEvent(const std::string& name, const std::string& parameterName, double parameterValue) {
  SendOrQueue(name, parameterName, parameterValue, EventParamType::Double, parameterValue);
}

void ZorbelAnalytics::LogEvent(const std::string& name, const std::string& parameterName,
                               std::int64_t parameterValue) {
  SendOrQueue(name, parameterName, parameterValue, EventParamType::Long, parameterValue);
}

void ZorbelAnalytics::LogEvent(const std::string& name, const std::string& parameterName,
                               std::int32_t parameterValue) {
  SendOrQueue(name, parameterName, parameterValue, EventParamType::Int, parameterValue);
}

void ZorbelAnalytics::LogEvent(const std::string& name) {
  if (IsReady()) {
    platform::AnalyticsService::LogEvent(name);
  } else {
    ZorbelFireBaseInit::Enqueue(FirebaseEventData(name, std::nullopt, std::monostate{}, EventParamType::None));
  }
}

void ZorbelAnalytics::LogEvent(const std::string& name, std::vector<platform::AnalyticsParameter> parameters) {
  platform::AnalyticsService::LogEvent(name, std::move(parameters));
}

void ZorbelAnalytics::LogEventAdRevenue(double revenue, const std::string& currency, const std::string& ad_type) {
  // Millionths become whole units: a revenue of 2500000 is logged as 2.5.
  const double value = revenue / 1000000.0;
  platform::AnalyticsService::LogEvent("ad_revenue", {{"value", value},
                                                      {"currency", currency},
                                                      {"ad_platform", std::string("AdMob")},
                                                      {"ad_type", ad_type}});
  engine::Log::Info("Logged ad revenue:" + Shortest(revenue) + " === " + Shortest(value) + " == " + currency + " of " +
                    ad_type);
}

}  // namespace Zorbel::SDK::Ads::Analytics
