#pragma once
#include <string>

#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"

namespace engine {
class Button;
}

namespace game {

// Holds a popup's close button: the one named in its data, else the button
// on its own object.
class ButtonClose : public engine::Component {
 public:
  engine::Button* CloseButton() const { return closeButton_.Get(); }

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;

 private:
  std::string name_;
  engine::Ref<engine::Button> closeButton_;
};

}  // namespace game
