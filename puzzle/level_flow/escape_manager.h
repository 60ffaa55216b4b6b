// EscapeManager routes the device's back key (escape) to whichever popup of
// the game screen is open: none open asks to quit. A scene singleton; main
// thread only.
#pragma once

#include "engine/core/object.h"
#include "framework/singletons/singleton.h"
#include "puzzle/level_flow/current_popup.h"

namespace puzzle {

class EscapeManager : public engine::Behaviour<EscapeManager>, public framework::Singleton<EscapeManager> {
 public:
  CurrentPopup currentPopup = CurrentPopup::None;

  void awake() override { Register(this); }
  void update() override;
  // Only stores the value; the scene's interface calls it.
  void ChangeCurrentPopup(CurrentPopup popup) { currentPopup = popup; }
};

}  // namespace puzzle
