// CurrentPopup: which popup of the game screen is open, as the back key sees it.
#pragma once

#include <string_view>

namespace puzzle {

enum class CurrentPopup {
  None = 0,
  SelectLevel = 1,
  Setting = 2,
  PopupRate = 3,
  PopupFreeGem = 4,
  PopupSelectPen = 5,
  PopupSelectEraser = 6,
};

std::string_view ToString(CurrentPopup popup);

}  // namespace puzzle
