/*
 * Builds the popup that offers gems for watching ads: a card with seven slots, a watch button and
 * a close button. Each slot's itemAdsGem component receives its id, gem count and the objects for
 * its icon and its selected, claimed and locked looks, then joins the manager's list. After
 * building, control runs through callbacks: a tile press goes to its own component, the two
 * buttons go to the manager, and a reward reported as 7 opens the separate reward box.
 */
#include "game/gem_free_popup.h"

#include <string>

#include "engine/engine.h"
#include "framework/localization/localization.h"
#include "game/gameplay_widgets.h"
#include "game/gem_pictures.h"
#include "game/gem_reward_box.h"
#include "progress/gems_rewards/item_ads_gem.h"
#include "progress/gems_rewards/open_box.h"
#include "puzzle/level_flow/game_play_manager.h"

namespace game {

using namespace game::ui;
using engine::GameObject;

namespace {

// Looked up at each press, so the button listeners don't capture the manager passed in at build
// time.
puzzle::GamePlayManager* G() { return puzzle::GamePlayManager::Existing(); }

// The slot's gem picture: more gems, a bigger heap.
GameObject* Heap(GameObject* tile, int slot) {
  GameObject* heap = Rect(tile, "IconGem", kCenter, {0, 30}, {120, 120});
  // The last slot shows a chest instead of a heap and returns early, which also keeps `extra`
  // below at 2 or less.
  if (slot == 6) {
    Image(heap, ChestPicture(), colour::White, 0.0f, false);
    heap->get_component<engine::UIRect>()->size = {150, 131};
    return heap;
  }
  Image(heap, "gem", colour::Teal, 0.0f, false);
  // Integer division adds a gem every second slot: slots 0 and 1 have none extra, 2 and 3 have
  // one, 4 and 5 have two.
  const int extra = slot / 2;
  const glm::vec2 at[3] = {{-38, -30}, {38, -30}, {0, -44}};
  const glm::vec4 tint[3] = {colour::Violet, colour::Coral, colour::Green};
  for (int i = 0; i < extra; ++i) {
    GameObject* g = Rect(heap, "Gem" + std::to_string(i), kCenter, at[i], {64, 64});
    Image(g, "gem", tint[i], 0.0f, false);
  }
  return heap;
}

void Slot(GameObject* panel, puzzle::GamePlayManager& gpm, int i) {
  const int col = i < 4 ? i : i - 4;
  const int row = i < 4 ? 0 : 1;
  // Four tiles go above and three below, each row centred. With a step of 220, the top row runs
  // from -330 to 330 and the bottom from -220 to 220, leaving 20 between tiles 200 wide.
  const float x = row == 0 ? -330.0f + 220.0f * col : -220.0f + 220.0f * col;
  GameObject* tile = Rect(panel, "Slot" + std::to_string(i), kCenter, {x, 150.0f - 300.0f * row}, {200, 270});
  Image(tile, "rounded", i == 6 ? glm::vec4{1.0f, 0.95f, 0.82f, 1.0f} : colour::White, 36.0f);
  auto* slot = tile->add_component<progress::itemAdsGem>();
  slot->id = i;
  slot->countGem = kLadderGems[i];
  engine::Ref<progress::itemAdsGem> ref(slot);
  tile->add_component<engine::UIButton>()->add_listener([ref] {
    if (progress::itemAdsGem* s = ref.get()) s->ClickAds();
  });
  slot->onRewarded = [](int ladder) {
    // Every slot gets this same handler; values other than 7 end here without opening a box.
    if (ladder != 7) return;
    ShowRewardBox([](progress::OpenBox& box) { box.InitObject(kLadderChestGems); }, framework::tr("FreeGem_ChestText"));
  };
  // At 212 by 282 it extends 6 units past the tile on every side, giving a gold rim. Like the
  // other pictures laid on the tile, it has raycast off, so presses still reach the tile's button.
  GameObject* selected = Rect(tile, "Selected", kCenter, {0, 0}, {212, 282});
  Image(selected, "rounded", {colour::Gold.r, colour::Gold.g, colour::Gold.b, 0.55f}, 40.0f, false);
  slot->imgSelected = selected;
  slot->imgIconGem = Heap(tile, i);
  Text(tile, "Count", "+" + std::to_string(kLadderGems[i]), 46, colour::Ink, kBottom, {0, 20}, {190, 70}, true);
  GameObject* number = Rect(tile, "Number", kTopLeft, {-10, 10}, {60, 60});
  Image(number, "circle", colour::Ink, 0.0f, false);
  Text(number, "Text", std::to_string(i + 1), 34, colour::White, kCenter, {0, 0}, {56, 56}, true);
  GameObject* video = Rect(tile, "Video", kTopRight, {10, 10}, {60, 60});
  Image(video, "circle", colour::Coral, 0.0f, false);
  Text(video, "Text", "\u25B6", 30, colour::White, kCenter, {3, 0}, {56, 56}, true);
  GameObject* claimed = Rect(tile, "Claimed", kCenter, {0, 0}, {200, 270});
  Image(claimed, "rounded", {1, 1, 1, 0.8f}, 36.0f, false);
  GameObject* tick = Rect(claimed, "Tick", kCenter, {0, 10}, {130, 130});
  Image(tick, "circle", colour::Green, 0.0f, false);
  Text(tick, "Text", "\u2714", 80, colour::White, kCenter, {0, 0}, {120, 120}, true);
  slot->imgClaimed = claimed;
  // A slot still to come: dimmed, with a padlock instead of its video badge.
  GameObject* locked = Rect(tile, "Locked", kCenter, {0, 0}, {200, 270});
  Image(locked, "rounded", {1, 1, 1, 0.62f}, 36.0f, false);
  GameObject* lock = Rect(locked, "Padlock", kTopRight, {10, 10}, {60, 60});
  Image(lock, "circle", colour::InkSoft, 0.0f, false);
  // The padlock's ring is a white circle of 30 with a 16 hole in the badge's colour, leaving a
  // band 7 wide. The body overlaps its lower part, so only the upper arc reads as a shackle.
  GameObject* shackle = Rect(lock, "Shackle", kCenter, {0, 8}, {30, 30});
  Image(shackle, "circle", colour::White, 0.0f, false);
  GameObject* hole = Rect(shackle, "Hole", kCenter, {0, 0}, {16, 16});
  Image(hole, "circle", colour::InkSoft, 0.0f, false);
  GameObject* body = Rect(lock, "Body", kCenter, {0, -8}, {36, 26});
  Image(body, "rounded", colour::White, 6.0f, false);
  slot->imgLocked = locked;
  // Slots are appended in id order, so a list that starts empty ends with index equal to id.
  // Building the popup again would append seven more.
  gpm.listItemAdsGems.push_back(slot);
}

}  // namespace

void BuildFreeGemPopup(GameObject& canvas, puzzle::GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupFreeGem", {960, 1180}, framework::tr("FreeGem_Title"), &panel);
  gpm.popupFreeGem = popup;
  CloseButton(panel, [] { G()->CloseFreeGem(); });
  Text(panel, "Info", framework::tr("FreeGem_Info"), 36, colour::InkSoft, kTop, {0, -170}, {880, 80});
  // Slot reads kLadderGems at 0 to 6, so that table needs at least seven entries; raising this
  // count also means revisiting the two-row layout and the chest's special case at 6.
  for (int i = 0; i < 7; ++i) Slot(panel, gpm, i);
  Button(panel, "BtnWatch", kBottom, {0, 70}, {520, 150}, colour::Green, "\u25B6 " + framework::tr("FreeGem_Watch"),
         60, [] { G()->ViewAdsFreeGem(); });
}

}  // namespace game
