/*
 * Fills the component registry with the UI types, pairing each class with the string that
 * templates use for it.
 */
#include "engine/UI/UiComponents.h"

#include "engine/Scene/Templates.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/DebugConsole.h"
#include "engine/UI/GridLayout.h"
#include "engine/UI/HorizontalLayout.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/ScrollView.h"
#include "engine/UI/UiImage.h"

namespace engine {

// The strings are what template data refers to, so a class can be renamed freely in C++, but
// changing its string here breaks the templates that use it. Each class needs its full definition
// from the headers above.
void RegisterUiComponents() {
  ComponentRegistry::Register<RectTransform>("RectTransform");
  ComponentRegistry::Register<Canvas>("Canvas");
  ComponentRegistry::Register<CanvasRaycaster>("CanvasRaycaster");
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
  ComponentRegistry::Register<RectMask>("RectMask");
  ComponentRegistry::Register<UiImage>("Image");
  ComponentRegistry::Register<Label>("Label");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<GridLayout>("GridLayout");
  ComponentRegistry::Register<HorizontalLayout>("HorizontalLayout");
  ComponentRegistry::Register<ScrollView>("ScrollView");
  ComponentRegistry::Register<DebugConsole>("DebugConsole");
}

}  // namespace engine
