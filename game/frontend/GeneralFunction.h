#pragma once
#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Listeners.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"
#include "engine/Tasks/Task.h"
#include "game/PerEngineRef.h"

namespace engine {
class Entity;
}

namespace game {

class LoadingUI;
class ToastMessage;
class UIBase;

// The start-up object of the first scene ("HomeScene"). One instance lives
// for the whole run: it fixes the frame rate, keeps the popup registry, runs
// the start-up (loading screen, log-in through the SDK, banner, currency
// display, offer walls, app-open advertisement), retries a failed log-in
// every 5 s, holds the toast and the currency display, and answers the back
// key in every scene. The popups, the currency display, the toast strip and
// the loading screen live under it.
class GeneralFunction : public engine::Component {
 public:
  static constexpr double ExitWindowSeconds = 3.0;
  static constexpr double ReLoginSeconds = 5.0;
  static inline const std::string ExitMessage = "Press again to exit game";

  static inline PerEngineRef<GeneralFunction> intance{};

  // When the back key last showed the exit message, on the game clock; none before the first.
  std::optional<double> EscTime;
  std::vector<engine::Ref<UIBase>> allUI;
  std::map<std::string, engine::Ref<UIBase>> UiMapper;
  engine::Ref<engine::Entity> currencyUI;
  engine::Ref<ToastMessage> toastMessage;
  engine::Ref<LoadingUI> loadingUI;

  // Opens a registered popup that is not shown (drawn above its siblings,
  // `param` kept in it) and returns it; a shown one is returned as it is. An
  // id that is not registered is a programmer error and gives null.
  UIBase* ShowPopup(const std::string& PopupID, std::any param = {});
  // Closes a shown popup; other ids do nothing.
  void HidePopup(const std::string& PopupID);
  UIBase* GetPopup(const std::string& PopupID, std::any param = {});
  // The temporary toast, not awaited.
  void ShowMessage(const std::string& msg);
  void ActivateCurrencyUI(bool value);
  bool CurrencyUIActive() const;
  // The start-up sequence has closed the loading screen (it runs once per process).
  bool StartUpFinished() const { return startUpFinished_; }

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Task<> Initialize();
  engine::Task<> ReLogin();
  void BuildRegistry();
  void OnBackKey();

  std::vector<std::string> allUINames_;
  std::string currencyUIName_, toastMessageName_, loadingUIName_;
  bool startUpFinished_ = false;
};

}  // namespace game
