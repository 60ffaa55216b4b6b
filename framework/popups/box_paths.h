// Resource paths of the stacked boxes; each one holds a box template
// (registered by RegisterBoxTemplates). Constants only; usable anywhere.
#pragma once

namespace framework {

struct BoxPaths {
  static constexpr const char* POPUP_REWARD_BASE = "UI/Popups/PopupRewardBase";
  static constexpr const char* CONFIRM_POPUP = "UI/Popups/ConfirmBox";
  static constexpr const char* WAITING_BOX = "UI/Popups/WaitingBox";
  static constexpr const char* WIN_BOX = "UI/Popups/WinBox";
  static constexpr const char* SHOP_BOX = "UI/ShopBox";
  static constexpr const char* RATE_GAME_BOX = "UI/Popups/RateGameBox";
};

}  // namespace framework
