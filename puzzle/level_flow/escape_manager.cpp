/*
 * Turns a press of the escape key into one call on the game screen. An open stacked box takes
 * precedence; otherwise currentPopup selects the matching close method, or the quit request when
 * it is None. The value is stored from outside through ChangeCurrentPopup, so the routing is right
 * only while the screen keeps it in step with what it shows.
 */
#include "puzzle/level_flow/escape_manager.h"

#include "engine/core/engine.h"
#include "framework/popups/box_controller.h"
#include "puzzle/level_flow/game_play_manager.h"

namespace puzzle {

std::string_view ToString(CurrentPopup popup) {
  switch (popup) {
    case CurrentPopup::None: return "None";
    case CurrentPopup::SelectLevel: return "SelectLevel";
    case CurrentPopup::Setting: return "Setting";
    case CurrentPopup::PopupRate: return "PopupRate";
    case CurrentPopup::PopupFreeGem: return "PopupFreeGem";
    case CurrentPopup::PopupSelectPen: return "PopupSelectPen";
    case CurrentPopup::PopupSelectEraser: return "PopupSelectEraser";
  }
  // Reached for a number cast to CurrentPopup that matches no enumerator.
  return "None";
}

void EscapeManager::update() {
  if (!engine::input().key_down("escape")) return;
  // A stacked box takes the back key first (the box controller closes it on
  // the key's release).
  if (framework::BoxController* boxes = framework::BoxController::Existing())
    if (!boxes->IsEmptyStackBox()) return;
  // Without a game screen the key press does nothing.
  GamePlayManager* gpm = GamePlayManager::Existing();
  if (!gpm) return;
  switch (currentPopup) {
    case CurrentPopup::None: gpm->OpenPopupQuit(); break;
    case CurrentPopup::SelectLevel: gpm->ClickButtonCloseSelectLevel(); break;
    case CurrentPopup::Setting: gpm->ClickButtonCloseSetting(); break;
    case CurrentPopup::PopupRate: gpm->ClosePopRate(); break;
    case CurrentPopup::PopupFreeGem: gpm->CloseFreeGem(); break;
    case CurrentPopup::PopupSelectPen: gpm->CloseShopPen(); break;
    case CurrentPopup::PopupSelectEraser: gpm->CloseShopEraser(); break;
  }
}

}  // namespace puzzle
