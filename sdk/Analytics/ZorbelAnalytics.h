#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Analytics/AnalyticsService.h"

namespace Zorbel::SDK::Ads::Analytics {

// Logs analytics events: sent at once when the service is ready, queued on
// ZorbelFireBaseInit before that. Reached as ZorbelSupport::Analytics.
class ZorbelAnalytics {
 public:
  void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue);
  void LogEvent(const std::string& name, const std::string& parameterName, double parameterValue);
  void LogEvent(const std::string& name, const std::string& parameterName, std::int64_t parameterValue);
  void LogEvent(const std::string& name, const std::string& parameterName, std::int32_t parameterValue);
  void LogEvent(const std::string& name);
  // Sent straight to the service, ready or not.
  void LogEvent(const std::string& name, std::vector<platform::AnalyticsParameter> parameters);
  // `revenue` in millionths of the currency unit, as the ad network reports it.
  void LogEventAdRevenue(double revenue, const std::string& currency, const std::string& ad_type);
};

}  // namespace Zorbel::SDK::Ads::Analytics
