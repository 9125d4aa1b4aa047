/*
 * Writes each line to the installed sink, or to standard error with a UTC time and a level when
 * there is none. One mutex guards both the sink and the output, so the destination cannot change
 * halfway through a line.
 */
#include "server/ServerLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace woodspin::server {
namespace {

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

ServerLog::Sink& CurrentSink() {
  static ServerLog::Sink sink;
  return sink;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}

}  // namespace

void ServerLog::Write(LogLevel level, std::string_view raw) {
  // Paths and methods come from clients: a control character must not forge a log line.
  std::string text(raw);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  std::lock_guard lock(LogMutex());
  if (auto& sink = CurrentSink()) {
    // The sink runs with the mutex held, and the mutex is not recursive: a sink must not log or
    // call SetSink itself.
    sink(level, text);
    return;
  }
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::fprintf(stderr, "%s [%s] %.*s\n", stamp, LevelName(level), static_cast<int>(text.size()), text.data());
}

void ServerLog::SetSink(Sink sink) {
  std::lock_guard lock(LogMutex());
  CurrentSink() = std::move(sink);
}

}  // namespace woodspin::server
