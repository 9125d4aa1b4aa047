#pragma once
#include "engine/Scene/Component.h"

namespace game {

// A place for screens to hang popup logic of their own; it does nothing yet.
class PopupController : public engine::Component {};

// Phases of a popup's fades that a popup may want to hear of. No popup
// implements them yet; they are the shape such hooks take.
class IPopupBeginShow {
 public:
  virtual ~IPopupBeginShow() = default;
  virtual void OnBeginShow() = 0;
};
class IPopupEndShow {
 public:
  virtual ~IPopupEndShow() = default;
  virtual void OnEndShow() = 0;
};
class IPopupBeginHide {
 public:
  virtual ~IPopupBeginHide() = default;
  virtual void OnBeginHide() = 0;
};
class IPopupEndHide {
 public:
  virtual ~IPopupEndHide() = default;
  virtual void OnEndHide() = 0;
};

}  // namespace game
