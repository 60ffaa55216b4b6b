// The reward box on screen: the reward-box template dressed with a chest, a
// burst of light, three reward cells and the claim and double-claim buttons.
// Call from the main thread while a scene is up.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"

namespace progress { class OpenBox; }

namespace framework {
class BaseBox;
}

namespace game {

// Item ids of the box's cells: gems pay, the others are pictures only.
enum RewardItem : int { RewardGem = 0, RewardPen = 1, RewardEraser = 2, RewardStar = 3 };
inline constexpr int kRewardCells = 3;
// Distance between the middles of two cells, reference pixels.
inline constexpr float kRewardCellPitch = 290.0f;

// On the row of cells: the cells that show stand centred in the row, side
// by side in their order (one reward sits in the middle).
class RewardRow : public engine::Behaviour<RewardRow> {
 public:
  void late_update() override;
};

// Builds the box's content on a fresh copy of the template (the template's
// first-load step).
void DressRewardBox(framework::BaseBox& box);
// Loads the box (over the next frames, the first time), lets `fill` set its
// cells (OpenBox::InitObject) and shows it; `message` is the line under the
// title (a translated text; empty keeps the default).
void ShowRewardBox(std::function<void(progress::OpenBox&)> fill, const std::string& message = "");
// The box if one has been loaded in this scene, else null.
progress::OpenBox* ExistingRewardBox();

}  // namespace game
