/*
 * Starts a program with its output going to a log file, and follows it through that file and its
 * process id. WaitForLog polls both, so a program that dies early is noticed before the time
 * limit. Whichever method collects the exit status sets pid_ to -1, because the system may then
 * give the number to another process.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(const std::vector<std::string>& args, std::filesystem::path log) : log_(std::move(log)) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Runs after the open above, so stderr joins stdout in the same file.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which outlive the spawn call; the list must end
  // with a null.
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself rather than setting errno.
  if (error != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + args.at(0));
  }
}

ChildProcess::~ChildProcess() {
  // Signal waits for the end too, so no zombie is left behind.
  if (Running()) Signal(SIGTERM);
}

std::string ChildProcess::Log() const {
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ChildProcess::WaitForLog(const std::regex& pattern, std::chrono::milliseconds limit) {
  // This waits for another program, not for game time.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::smatch match;
    std::string text = Log();
    if (std::regex_search(text, match, pattern)) return match.size() > 1 ? match[1].str() : match[0].str();
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("the program ended before it logged what was awaited:\n" + text);
    }
    if (std::chrono::steady_clock::now() >= deadline)
      throw std::runtime_error("the program did not log what was awaited:\n" + text);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Returns the raw wait status, not the exit code that Wait gives, or 0 if nothing was running.
int ChildProcess::Signal(int signal) {
  if (!Running()) return 0;
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

namespace {
// Follows the shell's convention: exit code 3 stays 3, and an end by SIGKILL (9) gives 137.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }
}  // namespace

int ChildProcess::Wait() {
  if (!Running()) return 0;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return ExitCode(status);
}

std::optional<int> ChildProcess::WaitAtMost(std::chrono::milliseconds limit) {
  if (!Running()) return 0;
  // This waits for another program, not for game time.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return ExitCode(status);
    }
    // The program is still running and pid_ is kept, so the caller can wait again or signal it.
    // The status is checked before the deadline, so a limit of 0 still looks once.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace testsupport
