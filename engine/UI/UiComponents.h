#pragma once

namespace engine {

// Makes the UI components known to templates under their class names
// ("Image" for UiImage). The UiSystem calls it when it is made.
void RegisterUiComponents();

}  // namespace engine
