/*
 * Checks the two halves of the analytics service: the availability check, which completes a frame
 * after it is asked for, and the event log, which is written into the device folder as one JSON
 * object per line. Both run on the engine that the fixture starts once the data folder is set.
 */
#include "platform/Analytics/AnalyticsService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Core/Settings.h"
#include "tests/platform/DeviceFixture.h"

namespace {

using platform::AnalyticsService;
using platform::ServiceStatus;

class AnalyticsServiceTest : public platformtest::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    NewRun();
  }
};

TEST_F(AnalyticsServiceTest, ChecksCompleteOnALaterFrameAsScripted) {
  // One check is scripted to fail, so the first reports the missing service and the second finds
  // it available. The default app stays null until a check has succeeded.
  AnalyticsService::ScriptUnavailable(1, ServiceStatus::Missing);
  auto first = AnalyticsService::EnsureDependenciesAsync();
  EXPECT_FALSE(first.IsDone());
  driver->Step();
  ASSERT_TRUE(first.IsDone());
  EXPECT_EQ(first.Result(), ServiceStatus::Missing);
  EXPECT_EQ(AnalyticsService::DefaultApp(), nullptr);

  auto second = AnalyticsService::EnsureDependenciesAsync();
  driver->Step();
  ASSERT_TRUE(second.IsDone());
  EXPECT_EQ(second.Result(), ServiceStatus::Available);
  EXPECT_NE(AnalyticsService::DefaultApp(), nullptr);
}

TEST_F(AnalyticsServiceTest, EventsGoToAJsonLinesFileWithTheirTypes) {
  AnalyticsService::LogEvent("Login", {{"Login Success", 1}});
  // The C++ type of a value decides its type name in the file: 1.5 is written as "double", a
  // 64-bit 5 as "long", and the plain 1 above as "int".
  AnalyticsService::LogEvent("ad_revenue", {{"value", 1.5}, {"big", std::int64_t{5}}, {"currency", std::string("USD")}});
  // No frame is stepped before reading, so an event has to be in the file by the time the logging
  // call returns.
  std::ifstream in(folder / "analytics-events.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "Login");
  // Parameters are an array in the order they were given, which the indexes here and below rely
  // on.
  EXPECT_EQ(lines[0]["parameters"][0], (nlohmann::json{{"name", "Login Success"}, {"type", "int"}, {"value", 1}}));
  EXPECT_EQ(lines[1]["parameters"][0]["type"], "double");
  EXPECT_EQ(lines[1]["parameters"][1]["type"], "long");
  EXPECT_EQ(lines[1]["parameters"][2]["value"], "USD");
  EXPECT_EQ(AnalyticsService::SentEvents().size(), 2u);
}

}  // namespace
