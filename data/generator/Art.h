#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>

namespace assets {

// Paints every sprite of the art table into `folder` as NAME.png and writes
// the sidecar sprites.json (pivot, pixels per unit and rect of each sprite).
// PNGs already in the folder are removed first, so renamed sprites leave none behind.
void GenerateArt(const nlohmann::json& table, const std::filesystem::path& folder);

}  // namespace assets
