// Makes the game's art and sound from the design tables:
//   woodspin_assets --art ART.json --sound SOUND.json --out FOLDER
// writes FOLDER/art/NAME.png with FOLDER/art/sprites.json, and FOLDER/sound/NAME.wav.
#include "data/generator/Art.h"
#include "data/generator/Sound.h"
#include "engine/Core/JsonFile.h"

#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iostream>

namespace {

nlohmann::json ReadTable(const std::filesystem::path& path) {
  return engine::ReadJsonFile(path, engine::JsonComments::Allow);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path art, sound, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--art")) art = argv[i + 1];
    else if (!std::strcmp(argv[i], "--sound")) sound = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
  }
  if (art.empty() || sound.empty() || out.empty()) {
    std::cerr << "usage: " << argv[0] << " --art ART.json --sound SOUND.json --out FOLDER\n";
    return 2;
  }
  // Painting threads save PNGs at once; the PNG writer is set up once, here.
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    std::cerr << "cannot start the PNG writer: " << IMG_GetError() << "\n";
    return 1;
  }
  try {
    assets::GenerateArt(ReadTable(art), out / "art");
    assets::GenerateSound(ReadTable(sound), out / "sound");
  } catch (const std::exception& e) {
    std::cerr << "asset generation failed: " << e.what() << "\n";
    IMG_Quit();
    return 1;
  }
  IMG_Quit();
  return 0;
}
