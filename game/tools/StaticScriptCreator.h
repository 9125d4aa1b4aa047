#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace game {

// The development-time writer of the popup-id table UiGameConstants: a C++
// header of text constants, each equal to its name, that the code opens
// popups with. The game never runs it; the build target
// `ui_game_constants` does, from the popup list under data/.
class StaticScriptCreator {
 public:
  static inline const std::string className = "UiGameConstants";

  // Where the table is written: `folderPath`/UiGameConstants.h.
  explicit StaticScriptCreator(std::filesystem::path folderPath) : folderPath(std::move(folderPath)) {}

  std::filesystem::path folderPath;

  // Adds one constant: creates the file (and its folder) with it, or inserts
  // it as the table's last line. A missing or empty argument, or a name the
  // table already declares, changes nothing. A name that is not a C++
  // identifier, or a value with a quote, backslash or line break, is refused
  // (false, with an error logged) so that data cannot change the code.
  bool AddStaticVariable(const std::string& variableName, const std::string& variableValue) const;

  std::filesystem::path File() const { return folderPath / (className + ".h"); }

  // Checks a popup list: every id a C++ identifier, none repeated. Returns
  // the problems, each naming the id; empty when the list is usable.
  static std::vector<std::string> CheckIds(const std::vector<std::string>& ids);
  // Reads {"popupIds": [...]} from a JSON file; throws std::runtime_error naming the file.
  static std::vector<std::string> ReadIds(const std::filesystem::path& list);
  // The whole table for a usable list, as the tool writes it id by id.
  static std::string Generate(const std::vector<std::string>& ids);
};

}  // namespace game
