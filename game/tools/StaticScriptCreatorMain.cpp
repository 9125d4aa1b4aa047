// Writes game/frontend/popups/UiGameConstants.h from the popup list:
//   static-script-creator LIST.json OUTPUT_FOLDER
// Refuses (exit 1) a list with a repeated id or one that is not a C++ identifier.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>

#include "engine/Core/Log.h"
#include "game/tools/StaticScriptCreator.h"

// Exits with 2 on a wrong argument count, 1 on a bad list or failed write, and 0 when the table is
// written or already up to date.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: static-script-creator LIST.json OUTPUT_FOLDER\n");
    return 2;
  }
  try {
    const auto ids = game::StaticScriptCreator::ReadIds(argv[1]);
    const auto problems = game::StaticScriptCreator::CheckIds(ids);
    for (const auto& problem : problems) std::fprintf(stderr, "static-script-creator: %s: %s\n", argv[1], problem.c_str());
    if (!problems.empty()) return 1;
    if (ids.empty()) {
      std::fprintf(stderr, "static-script-creator: %s lists no popup ids\n", argv[1]);
      return 1;
    }
    // Generate logs a line for each id it adds; with the echo off, stderr carries just this tool's
    // own messages.
    engine::Log::SetEchoToStderr(false);
    const std::string text = game::StaticScriptCreator::Generate(ids);
    const game::StaticScriptCreator target(argv[2]);
    std::ifstream current(target.File(), std::ios::binary);
    std::ostringstream old;
    old << current.rdbuf();
    // An unchanged table is left alone, so its modification time stays and nothing that includes
    // it is rebuilt. A table that does not exist yet reads as empty text, which differs from the
    // generated one, so it is written.
    if (old.str() == text) return 0;
    std::filesystem::create_directories(target.folderPath);
    std::ofstream out(target.File(), std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + target.File().string());
    std::printf("static-script-creator: wrote %s\n", target.File().c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "static-script-creator: %s\n", e.what());
    return 1;
  }
}
