#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace testsupport {

// A program the test starts, its standard output and error appended to `log`. Ended with
// SIGTERM by the destructor unless it ended before.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& args, std::filesystem::path log);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits until the log has a line matching `pattern` and answers the match's first group;
  // throws, with the log, when the program ends first or nothing matches within `limit`.
  std::string WaitForLog(const std::regex& pattern, std::chrono::milliseconds limit = std::chrono::minutes(1));
  // Sends `signal` and waits for the end; answers the wait status.
  int Signal(int signal);
  // Waits for the program to end by itself; answers its exit code (128 + n for signal n).
  int Wait();
  // The same, giving up after `limit`: empty while the program still runs.
  std::optional<int> WaitAtMost(std::chrono::milliseconds limit);
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  std::string Log() const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path log_;
};

}  // namespace testsupport
