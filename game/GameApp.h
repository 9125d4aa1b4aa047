#pragma once

namespace engine {
class Engine;
}

namespace game {

// Makes a running engine ready for the game: the tween, physics and UI
// systems, the stored-preferences flush, the game's component types, its
// templates and tables from the game data folder, the seeded random source,
// the front end (InstallFrontend), and the scenes of game/scenes/
// (SceneNames.h; the first is "HomeScene"). Drawing, sound and the SDK are
// the program's to add. Throws std::runtime_error on unusable designer data.
void InstallGame(engine::Engine& engine);

// The component types of the game's templates, by name.
void RegisterGameComponents();

}  // namespace game
