#pragma once

namespace engine {
class Engine;
}

namespace game {

// Makes the front end known to a running engine: its component types for
// the templates (the first scene, "HomeScene", is data: the start-up object,
// the persistent UI, the sound manager) and the game event manager's
// start-up hook. InstallGame calls it.
void InstallFrontend(engine::Engine& engine);

// The component types of the front end's templates, by name.
void RegisterFrontendComponents();

}  // namespace game
