// woodspin-server: the back-end service, and the operator's account commands on its database.
#include "engine/Core/Settings.h"

#include <csignal>
#include <iostream>
#include <thread>

#include "server/AccountStore.h"
#include "server/BackendService.h"
#include "server/Crypto.h"
#include "server/OperatorCommands.h"
#include "server/ServerLog.h"
#include "server/ServerSettings.h"

namespace {

using namespace woodspin::server;

constexpr const char* kUsage =
    "usage: woodspin-server [serve] [--settings FILE] [--dev] [--set key=value]...\n"
    "       woodspin-server accounts list [--app APPLICATION_ID] [--settings FILE] [--set key=value]...\n"
    "       woodspin-server accounts set-money ACCOUNT_ID AMOUNT [--settings FILE]\n"
    "       woodspin-server accounts grant-no-ads ACCOUNT_ID [--settings FILE]\n"
    "       woodspin-server accounts revoke-no-ads ACCOUNT_ID [--settings FILE]\n"
    "--settings may be given more than once; later files go over earlier ones.\n"
    "Every setting of the settings file can be given with --set, e.g. --set listen.port=8443.\n";

struct CommandLine {
  std::vector<std::string> settingsFiles;
  bool development = false;
  std::vector<std::string> words;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--settings" && i + 1 < args.size()) {
      line.settingsFiles.push_back(args[++i]);
    } else if (args[i] == "--dev") {
      line.development = true;
    } else {
      line.words.push_back(args[i]);
    }
  }
  return line;
}

// Later files go over earlier ones (a private file of secrets over the shared settings), and --set
// over all of them.
engine::Settings LoadSettingsFiles(const std::vector<std::string>& files, int argc, char** argv) {
  nlohmann::json values = nlohmann::json::object();
  for (const auto& file : files) values.merge_patch(engine::Settings::Load(file).Values());
  engine::Settings settings(std::move(values));
  settings.ApplyArguments(argc, argv);
  settings.Check(ServerSettingKeys(), [](const std::string& text) { ServerLog::Warning(text); });
  return settings;
}

int Serve(ServerSettings settings, bool development) {
  if (development) {
    settings.tokenSecret = RandomHex(32);
    ServerLog::Warning(
        "development mode: this run signs tokens with a random secret made at start; tokens end with the process");
  }
  // Signals are taken by one thread with sigwait, so stopping runs outside a signal handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Each open connection is a file descriptor.
  std::uint64_t openFiles = RaiseOpenFilesLimit();
  ServerLog::Info("open files limit " + std::to_string(openFiles));
  if (openFiles < static_cast<std::uint64_t>(settings.maxConnections) + 64) {
    ServerLog::Warning("the open files limit " + std::to_string(openFiles) + " is below limits.maxConnections (" +
                       std::to_string(settings.maxConnections) + ") plus the server's own files");
  }
  BackendService service(std::move(settings));
  int port = service.Bind();
  ServerLog::Info(std::string("serving ") + (service.Settings().plainHttp ? "plain HTTP" : "HTTPS") + " on " +
                  service.Settings().host + ":" + std::to_string(port) + ", database " + service.Settings().database.Describe());
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    ServerLog::Info("stopping on signal " + std::to_string(signal));
    service.Stop();
  });
  service.Run();
  // Run also ends when listening fails; wake the stopper so it can be joined.
  if (stopper.joinable()) {
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // A first pass finds the settings file among the other words; the overrides then apply to its values.
    std::vector<std::string> rest;
    engine::Settings().ApplyArguments(argc, argv, &rest);
    CommandLine line = ParseCommandLine(rest);
    engine::Settings settings = LoadSettingsFiles(line.settingsFiles, argc, argv);
    ServerSettings serverSettings = ReadServerSettings(settings.Values());

    if (line.words.empty() || (line.words.size() == 1 && line.words[0] == "serve")) {
      return Serve(std::move(serverSettings), line.development);
    }
    if (line.words[0] == "accounts") {
      auto store = OpenAccountStore(serverSettings.database);
      return RunAccountsCommand(*store, {line.words.begin() + 1, line.words.end()}, std::cout, std::cerr);
    }
    std::cerr << kUsage;
    return 2;
  } catch (const std::exception& e) {
    ServerLog::Error(std::string("woodspin-server cannot start: ") + e.what());
    return 1;
  }
}
