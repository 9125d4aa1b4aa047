/*
 * Sends each log line to standard error, a bounded ring and the listeners, in that order. Info,
 * Warning and Error all go through Write, and the query methods read only the ring. The state is
 * one shared object, and the functions here hold its mutex while they use it.
 */
#include "engine/Core/Log.h"

#include <cassert>
#include <cstdio>
#include <mutex>

#include "engine/Core/Time.h"

namespace engine {
namespace {

// The back-end writes from many threads: every use takes the lock, which a
// listener that logs in turn takes again.
struct LogState {
  std::recursive_mutex mutex;
  std::deque<LogLine> lines;
  bool echo = true;
  LogLevel minimumStderr = LogLevel::Info;
  Listeners<const LogLine&> listeners;
};

// Built on first use, so logging works even from another file's static initialisers.
LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  LogLine line{level, std::string(text), Time::FrameCount()};
  // The switch and the level limit only standard error; the ring and the listeners get every line.
  if (state.echo && level >= state.minimumStderr) {
    // A string_view need not end in a null character, so the length is passed along.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
  state.lines.push_back(line);
  while (state.lines.size() > RingCapacity) state.lines.pop_front();
  // Listeners get the local line, not the ring's element, so one that logs or clears the ring
  // cannot pull it away. The ring is already up to date when they run.
  state.listeners.Invoke(line);
}

std::deque<LogLine> Log::Lines() {
  std::lock_guard lock(State().mutex);
  return State().lines;
}
void Log::Clear() {
  std::lock_guard lock(State().mutex);
  State().lines.clear();
}

bool Log::Contains(std::string_view fragment) {
  std::lock_guard lock(State().mutex);
  for (const auto& line : State().lines) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

// Counts only what the ring still holds: an error followed by 2000 newer lines is no longer
// counted.
std::size_t Log::CountAt(LogLevel level) {
  std::lock_guard lock(State().mutex);
  std::size_t count = 0;
  for (const auto& line : State().lines) count += line.level == level ? 1 : 0;
  return count;
}

void Log::SetEchoToStderr(bool echo) {
  std::lock_guard lock(State().mutex);
  State().echo = echo;
}
void Log::SetMinimumStderrLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minimumStderr = level;
}

Subscription Log::Subscribe(Listener listener) {
  std::lock_guard lock(State().mutex);
  return State().listeners.Subscribe(std::move(listener));
}
int Log::AddListener(Listener listener) {
  std::lock_guard lock(State().mutex);
  return State().listeners.Add(std::move(listener));
}
void Log::RemoveListener(int id) {
  std::lock_guard lock(State().mutex);
  State().listeners.Remove(id);
}

void ReportProgrammerError(std::string_view text) {
  // Logged first, because a failing assert ends the program.
  Log::Error(text);
#ifdef WOODSPIN_DEBUG_ASSERTS
  assert(false && "programmer error, see the log");
#endif
}

}  // namespace engine
