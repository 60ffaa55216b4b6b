// The boxes at the BoxPaths paths. Each is its own type, so its identifier
// (the full type name) tells saved boxes apart; what they hold beyond a
// titled panel is built where each one is used. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "framework/popups/base_box.h"

namespace framework {

class PopupRewardBase : public engine::Behaviour<PopupRewardBase, BaseBox> {};
class ConfirmBox : public engine::Behaviour<ConfirmBox, BaseBox> {};
class WaitingBox : public engine::Behaviour<WaitingBox, BaseBox> {};
class WinBox : public engine::Behaviour<WinBox, BaseBox> {};
class ShopBox : public engine::Behaviour<ShopBox, BaseBox> {};
class RateGameBox : public engine::Behaviour<RateGameBox, BaseBox> {};

}  // namespace framework
