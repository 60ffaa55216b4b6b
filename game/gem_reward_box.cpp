/*
 * Dresses the reward-box template in code and shows it with cells the caller fills. ShowRewardBox
 * reuses a box already in the scene or has the BoxController load one; a fresh copy passes through
 * DressRewardBox, which adds the OpenBox component, builds the chest, cells and buttons and wires
 * them to it. The caller's fill function then sets the cells, and the box is shown last. RewardRow
 * keeps the visible cells centred whatever the fill left on. The buttons hold checked references
 * to the OpenBox, and the double claim goes by way of a rewarded advert.
 */
#include "game/gem_reward_box.h"

#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "framework/localization/localization.h"
#include "framework/popups/base_box.h"
#include "framework/popups/box_controller.h"
#include "framework/popups/box_paths.h"
#include "game/gameplay_widgets.h"
#include "game/gem_box_animator.h"
#include "game/gem_pictures.h"
#include "progress/game_manager/game_play_screen.h"
#include "progress/gems_rewards/open_box.h"
#include "services/ads/ads_manager.h"

namespace game {

using namespace game::ui;
using engine::GameObject;

namespace {

GameObject* Cell(GameObject* parent, int i) {
  // Starting places for three cells: x is -290, 0 and 290, which leaves 40 between cells 250 wide.
  // RewardRow moves them later when some are hidden.
  GameObject* cell = Rect(parent, "Cell" + std::to_string(i), kCenter, {kRewardCellPitch * (i - 1), 0}, {250, 270});
  // A gold rim around a light card.
  Image(cell, "rounded", colour::Gold, 44.0f, false);
  // Ten smaller on each side than the cell, which leaves the gold showing as the rim.
  GameObject* card = Rect(cell, "Card", kCenter, {0, 0}, {230, 250});
  Image(card, "rounded", colour::Card, 36.0f, false);
  return cell;
}

}  // namespace

// Places the cells anew on each late update, so showing or hiding one needs no call to the row.
// Hidden cells are left out and keep their old position.
void RewardRow::late_update() {
  std::vector<engine::UIRect*> shown;
  for (int i = 0; i < transform().child_count(); ++i)
    if (engine::Transform* child = transform().child(i); child && child->game_object().active_self())
      if (auto* r = child->game_object().get_component<engine::UIRect>()) shown.push_back(r);
  // One cell starts at 0, two at -145 and three at -290. The test for an empty row matters because
  // size() is unsigned and 0 - 1 would wrap to a huge number.
  const float first = -0.5f * kRewardCellPitch * static_cast<float>(shown.empty() ? 0 : shown.size() - 1);
  for (size_t i = 0; i < shown.size(); ++i)
    shown[i]->anchored_position = {first + kRewardCellPitch * static_cast<float>(i), 0.0f};
}

void DressRewardBox(framework::BaseBox& base) {
  GameObject& root = base.game_object();
  GameObject* panel = base.mainPanel.get();
  // Without a panel the box gets no OpenBox, and ShowRewardBox then gives up without showing it.
  if (!panel) return;
  for (engine::UIText* t : panel->get_components_in_children<engine::UIText>(true))
    if (t->game_object().name == "Title") {
      // The text is read once, at dressing; another language reaches it when the scene is loaded
      // again and a new box is dressed.
      t->text = framework::tr("RewardBox_Title");
      t->color = colour::Ink;
    }
  // The template's close button is a plain disc; give it the screen's cross.
  if (engine::Transform* close = panel->transform().find("BtnClose"))
    Text(&close->game_object(), "Cross", "\u2715", 54, colour::White, kCenter, {0, 0}, {110, 110}, true);
  // ShowRewardBox looks this text up by its object name, "Message", to replace the line, so both
  // places must change together.
  Text(panel, "Message", framework::tr("RewardBox_Text"), 46, colour::InkSoft, kTop, {0, -160}, {880, 80});

  auto* box = root.add_component<progress::OpenBox>();
  // Indexed by item id, so the order must match RewardItem: gem 0, pen 1, eraser 2, star 3. There
  // are more pictures than cells because an id names a kind of reward, not a place.
  box->sprItem = {"gem", "pen", "eraser", "star"};

  GameObject* stage = Rect(panel, "Stage", kCenter, {0, 170}, {900, 520});
  // Made before the chest so that it lies behind it.
  GameObject* burst = Rect(stage, "Burst", kCenter, {0, 0}, {760, 760});
  Image(burst, BurstPicture(), {1.0f, 0.80f, 0.32f, 1.0f}, 0.0f, false);
  GameObject* chest = Rect(stage, "Chest", kCenter, {0, -20}, {400, 350});
  Image(chest, ChestPicture(), colour::White, 0.0f, false);

  GameObject* rewards = Rect(panel, "Rewards", kCenter, {0, -190}, {900, 280});
  box->rewardtransform = rewards;
  rewards->add_component<RewardRow>();
  for (int i = 0; i < kRewardCells; ++i) {
    GameObject* cell = Cell(rewards, i);
    GameObject* icon = Rect(cell, "Item", kCenter, {0, 28}, {130, 130});
    // The slots go into the list in the same order as the cells stand in the row, which is the
    // order RewardRow lays them out in. Gem picture and empty count are placeholders until the
    // fill sets them.
    progress::itemBox slot;
    slot.cell = cell;
    slot.imgItem = Image(icon, "gem", colour::Teal, 0.0f, false);
    slot.txtCount = Text(cell, "Count", "", 54, colour::Ink, kBottom, {0, 18}, {230, 70}, true);
    box->listITemBox.push_back(slot);
  }

  // The click handlers may outlive the component, so they hold a Ref and test it at each click
  // instead of keeping the bare pointer.
  engine::Ref<progress::OpenBox> self(box);
  GameObject* claim = Button(panel, "BtnClaim", kBottom, {-215, 50}, {380, 150}, colour::Green,
                             framework::tr("RewardBox_Claim"), 56, [self] {
                               if (progress::OpenBox* b = self.get()) b->ClaimReward(1);
                             });
  box->btnClaim = claim->get_component<engine::UIButton>();
  GameObject* x2 = Button(panel, "BtnClaimX2", kBottom, {215, 50}, {380, 150}, colour::Gold,
                          "\u25B6 " + framework::tr("RewardBox_ClaimX2"), 52, [self] {
                            // A doubled claim is paid for with a rewarded video. The
                            // single share is paid (and saved) first: an advert that
                            // never ends must not take the reward with it.
                            progress::OpenBox* b = self.get();
                            std::function<void()> doubling = b ? b->ClaimBeforeDouble() : nullptr;
                            // An empty function means there is no box or nothing to double, so no
                            // advert is asked for.
                            if (!doubling) return;
                            services::AdsManager::instance().ShowRewardVideo(std::move(doubling), "reward_box_x2", [] {
                              if (progress::GamePlayScreen* screen = progress::GamePlayScreen::Current()) screen->ShowNoVideoNotice();
                            });
                          });
  box->btnClaimX2 = x2->get_component<engine::UIButton>();

  // The animator gets the closed and the open picture by name, and box and animator point at each
  // other. Asking for ChestPicture again costs a lookup, not a second painting.
  auto* anim = root.add_component<GemBoxAnimator>();
  anim->box = box;
  anim->chest = chest;
  anim->burst = burst;
  anim->closedSprite = ChestPicture();
  anim->openSprite = OpenChestPicture();
  box->anim = anim;
}

// The search includes inactive objects, since a box that was closed but kept is still reusable.
// One that is being destroyed is passed over, or the caller would fill a box about to vanish.
progress::OpenBox* ExistingRewardBox() {
  for (progress::OpenBox* box : engine::find_objects_of_type<progress::OpenBox>(true))
    if (!box->game_object().is_destroying()) return box;
  return nullptr;
}

void ShowRewardBox(std::function<void(progress::OpenBox&)> fill, const std::string& message) {
  progress::OpenBox* existing = ExistingRewardBox();
  // OpenBox sits on the same object as the BaseBox, so the one leads to the other. A null instance
  // asks the controller for a new copy.
  framework::BaseBox* instance = existing ? existing->get_component<framework::BaseBox>() : nullptr;
  framework::BoxController::Instance()->GetBoxAsync(
      instance,
      [](framework::BaseBox* made) {
        if (made) DressRewardBox(*made);
      },
      [fill = std::move(fill), message](framework::BaseBox* base) {
        if (!base) return;
        progress::OpenBox* box = base->get_component<progress::OpenBox>();
        if (!box) return;
        // Set on each showing, also when the message is empty: a reused box would otherwise keep
        // the line of its last caller. Inactive texts are searched too, as the box is not shown
        // yet.
        for (engine::UIText* t : base->game_object().get_components_in_children<engine::UIText>(true))
          if (t->game_object().name == "Message") t->text = message.empty() ? framework::tr("RewardBox_Text") : message;
        // Filled before Show, so the box does not appear with the cells of an earlier reward.
        if (fill) fill(*box);
        base->Show();
      },
      framework::BoxPaths::POPUP_REWARD_BASE);
}

}  // namespace game
