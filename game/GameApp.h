#pragma once
#include <vector>

#include "engine/Core/Settings.h"

namespace engine {
class Engine;
}

namespace game {

// Makes a running engine ready for the game: the tween, physics and UI
// systems, the stored-preferences flush, the game's component types, its
// templates and tables from the game data folder, the seeded random source,
// the front end (InstallFrontend), and the scenes of game/scenes/
// (SceneNames.h; the first is "HomeScene"). Drawing, sound and the SDK are
// the program's to add. Throws std::runtime_error on unusable designer data,
// a picture it names missing or not whole included, naming the file and key.
// The templates are read here unless the program read them already.
enum class GameTemplates { Load, AlreadyLoaded };
void InstallGame(engine::Engine& engine, GameTemplates templates = GameTemplates::Load);

// The game's templates from the game data folder, into the current engine's:
// the window program reads them while its window opens, and installs the game
// with GameTemplates::AlreadyLoaded.
void LoadGameTemplates();

// Every setting the game program reads: the engine's, the SDK's and the game's own.
std::vector<engine::KnownSetting> GameSettings();

// The component types of the game's templates, by name.
void RegisterGameComponents();

}  // namespace game
