#include "platform/Analytics/AnalyticsService.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "engine/Tasks/Scheduler.h"

namespace platform {

namespace {

// Tests read the newest events; a long session must not grow without bound.
constexpr std::size_t KeptEvents = 4096;

struct ServiceState {
  std::vector<AnalyticsEvent> sent;
  std::filesystem::path openPath;
  std::ofstream file;
  std::unique_ptr<AnalyticsApp> app;
  int unavailableLeft = 0;
  ServiceStatus scriptedStatus = ServiceStatus::Updating;
  int missingAppLeft = 0;
  int checks = 0;
};

engine::PerEngine<ServiceState> service;

ServiceState& State() { return service; }

nlohmann::json ToJson(const AnalyticsValue& value) {
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

void AppendToFile(const AnalyticsEvent& event) {
  nlohmann::json line = {{"frame", engine::Time::FrameCount()}, {"event", event.name}};
  auto& parameters = line["parameters"] = nlohmann::json::array();
  for (auto& p : event.parameters) {
    parameters.push_back({{"name", p.name}, {"type", TypeName(p.value)}, {"value", ToJson(p.value)}});
  }
  auto& state = State();
  auto path = AnalyticsService::EventsFile();
  if (!state.file.is_open() || state.openPath != path) {
    state.file = std::ofstream(path, std::ios::app);
    state.openPath = path;
  }
  if (!state.file) {
    engine::Log::Warning("Analytics stand-in: cannot write " + path.string());
    state.file = std::ofstream();
    return;
  }
  // Flushed per line, so that a developer tailing the file sees each event as it is sent.
  state.file << line.dump() << std::endl;
}

}  // namespace

std::string_view ToString(ServiceStatus status) {
  switch (status) {
    case ServiceStatus::Available: return "Available";
    case ServiceStatus::Disabled: return "Disabled";
    case ServiceStatus::Missing: return "Missing";
    case ServiceStatus::Updating: return "Updating";
  }
  return "Unknown";
}

std::string_view TypeName(const AnalyticsValue& value) {
  static constexpr std::string_view names[] = {"int", "long", "double", "string"};
  return names[value.index()];
}

engine::Task<ServiceStatus> AnalyticsService::EnsureDependenciesAsync() {
  co_await engine::NextFrame();
  auto& state = State();
  ++state.checks;
  if (state.unavailableLeft > 0) {
    --state.unavailableLeft;
    co_return state.scriptedStatus;
  }
  if (state.missingAppLeft > 0) {
    --state.missingAppLeft;
  } else if (!state.app) {
    state.app = std::make_unique<AnalyticsApp>();
  }
  co_return ServiceStatus::Available;
}

const AnalyticsApp* AnalyticsService::DefaultApp() { return State().app.get(); }

void AnalyticsService::LogEvent(std::string name, std::vector<AnalyticsParameter> parameters) {
  AnalyticsEvent event{std::move(name), std::move(parameters)};
  AppendToFile(event);
  auto& sent = State().sent;
  if (sent.size() >= KeptEvents) sent.erase(sent.begin(), sent.begin() + KeptEvents / 2);
  sent.push_back(std::move(event));
}

void AnalyticsService::ScriptUnavailable(int attempts, ServiceStatus status) {
  State().unavailableLeft = attempts;
  State().scriptedStatus = status;
}

void AnalyticsService::ScriptMissingDefaultApp(int attempts) { State().missingAppLeft = attempts; }

const std::vector<AnalyticsEvent>& AnalyticsService::SentEvents() { return State().sent; }

int AnalyticsService::CheckCount() { return State().checks; }

std::filesystem::path AnalyticsService::EventsFile() {
  auto configured = engine::Settings::Current().Get<std::string>("analytics.eventsFile", "");
  return configured.empty() ? engine::DataFolder() / "analytics-events.jsonl" : std::filesystem::path(configured);
}

}  // namespace platform
