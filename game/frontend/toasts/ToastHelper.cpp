/*
 * Forwards calls to the message strip or popup held by the start-up object, which is looked up
 * anew each time. Calls that show or hide something report a missing object; the two queries just
 * answer false or an empty text. The guard keeps the number the strip gave its message and
 * compares it before hiding.
 */
#include "game/frontend/toasts/ToastHelper.h"

#include "engine/Core/Log.h"
#include "engine/UI/Label.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "game/frontend/toasts/ToastMessage.h"

namespace game {
namespace {

ToastMessage* Strip(const char* call) {
  auto* shell = GeneralFunction::intance.Get();
  auto* strip = shell ? shell->toastMessage.Get() : nullptr;
  if (!strip) engine::ReportProgrammerError(std::string("ToastHelper::") + call + " before the start-up object exists");
  return strip;
}

}  // namespace

void ToastHelper::ShowTempMessage(const std::string& msg) {
  if (auto* strip = Strip("ShowTempMessage")) strip->ShowMessage(msg).Forget();
}

void ToastHelper::ShowMessageStoppingGame(const std::string& msg) {
  if (auto* strip = Strip("ShowMessageStoppingGame")) strip->ShowMessageStoppingGame(msg);
}

void ToastHelper::HideMessageStoppingGame() {
  if (auto* strip = Strip("HideMessageStoppingGame")) strip->HideMessageStoppingGame();
}

void ToastHelper::ShowLostInternetConnection() {
  auto* shell = GeneralFunction::intance.Get();
  if (!shell) {
    engine::ReportProgrammerError("ToastHelper::ShowLostInternetConnection before the start-up object exists");
    return;
  }
  shell->ShowPopup(UiGameConstants::LostConnectionUI);
}

bool ToastHelper::IsMessageStoppingGameShown() {
  auto* shell = GeneralFunction::intance.Get();
  auto* strip = shell ? shell->toastMessage.Get() : nullptr;
  return strip && strip->isBlocking();
}

std::string ToastHelper::CurrentToast() {
  auto* shell = GeneralFunction::intance.Get();
  auto* strip = shell ? shell->toastMessage.Get() : nullptr;
  // The blocking message counts as showing too, so it has to be ruled out separately.
  if (!strip || !strip->isShowing() || strip->isBlocking()) return {};
  auto* label = strip->information.Get();
  return label ? label->Text() : std::string();
}

WaitMessageGuard::WaitMessageGuard(const std::string& msg) {
  auto* strip = Strip("WaitMessageGuard");
  if (!strip) return;
  strip_ = engine::MakeRef(strip);
  message_ = strip->ShowMessageStoppingGame(msg);
}

void WaitMessageGuard::Release() {
  auto* strip = strip_.Get();
  // A guard holding 3 leaves a blocking message numbered 5 alone. The test for 0 is needed as
  // well: a refused guard holds 0, and BlockingMessage also gives 0 while a temporary toast shows,
  // so the comparison alone would cut that toast short.
  if (strip && message_ != 0 && strip->BlockingMessage() == message_) strip->HideMessageStoppingGame();
  // With both cleared, a second call, such as the destructor's after an early Release, does
  // nothing.
  strip_.Reset();
  message_ = 0;
}

}  // namespace game
