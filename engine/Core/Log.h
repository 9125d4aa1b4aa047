#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Core/Listeners.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
  std::uint64_t frame = 0;
};

// The debug log: standard error plus an in-memory ring that the console and tests read.
// Safe from any thread (the back-end's threads write to it); listeners run on
// the writing thread, under the log's lock. The engine's workers do not log.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // A copy of the newest lines, oldest first; bounded by RingCapacity.
  static std::deque<LogLine> Lines();
  static void Clear();
  static bool Contains(std::string_view fragment);
  static std::size_t CountAt(LogLevel level);

  static void SetEchoToStderr(bool echo);
  static void SetMinimumStderrLevel(LogLevel level);
  static constexpr std::size_t RingCapacity = 2000;

  // Extra listeners, e.g. the console. Subscribe's answer removes the
  // listener when it goes; AddListener returns an id for RemoveListener.
  using Listener = std::function<void(const LogLine&)>;
  [[nodiscard]] static Subscription Subscribe(Listener listener);
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

// Programmer errors: logged at error level always, asserted in debug builds.
void ReportProgrammerError(std::string_view text);

}  // namespace engine
