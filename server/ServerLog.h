#pragma once
#include <functional>
#include <string_view>

namespace woodspin::server {

enum class LogLevel { Info, Warning, Error };

// The server's log: one line per event on standard error, safe from any thread.
// Callers never pass tokens, secrets, signatures or request bodies.
class ServerLog {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Replaces standard error as the destination (tests read the lines); an empty sink restores it.
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void SetSink(Sink sink);
};

}  // namespace woodspin::server
