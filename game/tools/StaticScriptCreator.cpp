#include "game/tools/StaticScriptCreator.h"

#include <stdlib.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"

namespace game {
namespace {

constexpr const char* Declaration = "  static constexpr const char* ";

bool IsIdentifier(const std::string& name) {
  static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
  return std::regex_match(name, identifier);
}

bool IsPlainValue(const std::string& value) { return value.find_first_of("\"\\\r\n") == std::string::npos; }

std::string Line(const std::string& name, const std::string& value) {
  return Declaration + name + " = \"" + value + "\";\n";
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

bool StaticScriptCreator::AddStaticVariable(const std::string& variableName, const std::string& variableValue) const {
  if (variableName.empty() || variableValue.empty()) return true;
  if (!IsIdentifier(variableName) || !IsPlainValue(variableValue)) {
    engine::Log::Error("StaticScriptCreator: refusing '" + variableName + "' = '" + variableValue +
                       "': a name must be a C++ identifier and a value plain text");
    return false;
  }
  std::filesystem::create_directories(folderPath);
  const auto file = File();
  if (std::filesystem::exists(file)) {
    std::string text = ReadAll(file);
    const std::regex declared("static constexpr const char\\* " + variableName + "\\s*=");
    if (std::regex_search(text, declared)) return true;
    // The table's last line stands just above the class's closing brace.
    const auto end = text.rfind("\n};");
    if (end == std::string::npos) return true;
    text.insert(end + 1, Line(variableName, variableValue));
    WriteAll(file, text);
    engine::Log::Info("\u2705 Variable '" + variableName + "' added to '" + className + "'.");
    return true;
  }
  WriteAll(file, "// Popup ids, written by StaticScriptCreator from data/game/popups/PopupIds.json: do not edit.\n"
                 "#pragma once\n"
                 "\n"
                 "namespace game {\n"
                 "\n"
                 "class " + className + " {\n"
                 " public:\n" +
                 Line(variableName, variableValue) +
                 "};\n"
                 "\n"
                 "}  // namespace game\n");
  engine::Log::Info("\u2705 Class '" + className + "' created with variable '" + variableName + "'.");
  return true;
}

std::vector<std::string> StaticScriptCreator::CheckIds(const std::vector<std::string>& ids) {
  std::vector<std::string> problems;
  std::set<std::string> seen;
  for (const auto& id : ids) {
    if (!IsIdentifier(id)) {
      problems.push_back("popup id '" + id + "' is not a C++ identifier");
    } else if (!seen.insert(id).second) {
      problems.push_back("popup id '" + id + "' is repeated");
    }
  }
  return problems;
}

std::vector<std::string> StaticScriptCreator::ReadIds(const std::filesystem::path& list) {
  auto json = engine::ReadJsonFile(list);
  auto it = json.find("popupIds");
  if (it == json.end() || !it->is_array()) throw std::runtime_error(list.string() + " needs a list \"popupIds\"");
  std::vector<std::string> ids;
  for (const auto& id : *it) {
    if (!id.is_string()) throw std::runtime_error(list.string() + ": every popup id must be a string, not " + id.dump());
    ids.push_back(id.get<std::string>());
  }
  return ids;
}

std::string StaticScriptCreator::Generate(const std::vector<std::string>& ids) {
  std::string pattern = (std::filesystem::temp_directory_path() / "static-script-creator-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder under " + pattern);
  const std::filesystem::path scratch = pattern;
  StaticScriptCreator creator(scratch);
  for (const auto& id : ids) creator.AddStaticVariable(id, id);
  std::string text = ReadAll(creator.File());
  std::filesystem::remove_all(scratch);
  return text;
}

}  // namespace game
