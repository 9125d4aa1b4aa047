#include "UI/UiComponents.h"

#include "Scene/Templates.h"
#include "UI/Button.h"
#include "UI/Canvas.h"
#include "UI/CanvasGroup.h"
#include "UI/DebugConsole.h"
#include "UI/GridLayout.h"
#include "UI/HorizontalLayout.h"
#include "UI/Label.h"
#include "UI/RectTransform.h"
#include "UI/ScrollView.h"
#include "UI/UiImage.h"

namespace engine {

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
