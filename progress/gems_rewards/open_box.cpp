/*
 * Fills a reward box, runs its opening and pays its gem cells into the user record. InitObject
 * loads the cells and clears the paid mark; on_enable locks the buttons and starts the opening,
 * and the events EndAnimExplosion and endanim then show the cells and unlock the buttons.
 * ClaimReward pays once per filling; ClaimBeforeDouble uses it for the first share and returns a
 * step for the second. The lists itemid, itemIndex and itemvalue run in parallel, and countObj is
 * their length.
 */
#include "progress/gems_rewards/open_box.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <memory>

#include "engine/engine.h"
#include "engine/texture2d.h"
#include "engine/trace.h"
#include "framework/popups/base_box.h"
#include "progress/game_manager/game_play_screen.h"
#include "progress/gems_rewards/item_fly.h"
#include "progress/user_data/user_data_manager.h"

namespace progress {

namespace {
void Show(engine::GameObject* g, bool on) {
  if (g) g->set_active(on);
}
void Enable(const engine::Ref<engine::UIButton>& b, bool on) {
  if (engine::UIButton* btn = b.get()) btn->interactable = on;
}
engine::GameObject* CellObject(const itemBox& cell) {
  if (engine::GameObject* g = cell.cell.get()) return g;
  if (engine::UIImage* img = cell.imgItem.get()) return &img->game_object();
  return nullptr;
}
}  // namespace

// Reads "x50", "X50" and "50 x" as 50. A text without an x, such as "50", gives 0, and so do "x",
// "x-5" and "x5k".
int OpenBox::GetIndexId(const std::string& nameID) {
  if (nameID.find_first_of("xX") == std::string::npos) return 0;
  std::string digits;
  for (char c : nameID)
    if (c != 'x' && c != 'X' && c != ' ') digits.push_back(c);
  // Only a plain count pays: a sign, a stray letter or a number too large
  // for the balance pays nothing rather than something surprising.
  int value = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  if (digits.empty() || ec != std::errc() || ptr != end || digits.front() == '-' || digits.front() == '+') return 0;
  return value;
}

void OpenBox::on_enable() {
  // Both buttons stay off until endanim, so no tap can claim while the box is still opening.
  Enable(btnClaim, false);
  if (engine::UIButton* x2 = btnClaimX2.get()) {
    x2->interactable = false;
    x2->game_object().set_active(false);
  }
  if (BoxAnimator* a = anim.get()) a->Play(BoxAnimator::kOpen);
}

void OpenBox::InitObject(int _countObj, const std::vector<int>& _itemid, const std::vector<std::string>& _itemvalue) {
  Show(rewardtransform.get(), false);
  itemid.clear();
  itemIndex.clear();
  itemvalue.clear();
  paid_ = false;
  // Whoever fills the box must set onPaid after this call, or it is lost here; clearing it keeps a
  // callback of an earlier filling from running for the new one.
  onPaid = nullptr;
  // A negative count shows no cells, and a count above the number of cells is cut down to it.
  const int n = std::clamp(_countObj, 0, static_cast<int>(listITemBox.size()));
  for (int i = 0; i < static_cast<int>(listITemBox.size()); ++i) {
    const itemBox& cell = listITemBox[static_cast<size_t>(i)];
    engine::UIImage* img = cell.imgItem.get();
    // A cell without an id or a value for it stays hidden.
    const bool used = i < n && i < static_cast<int>(_itemid.size()) && i < static_cast<int>(_itemvalue.size());
    Show(CellObject(cell), used);
    if (!used) continue;
    const int id = _itemid[static_cast<size_t>(i)];
    const std::string& value = _itemvalue[static_cast<size_t>(i)];
    // An id without a picture leaves the image as it was, but its value is still shown and
    // recorded.
    if (img && id >= 0 && id < static_cast<int>(sprItem.size())) {
      img->sprite = sprItem[static_cast<size_t>(id)];
      // At the picture's own size when it has one (a built-in shape keeps the cell's).
      if (auto tex = engine::Texture2D::find(img->sprite))
        if (auto* r = img->get_component<engine::UIRect>()) r->size = {tex->width(), tex->height()};
    }
    if (engine::UIText* t = cell.txtCount.get()) t->text = value;
    // The cells in use form an unbroken run from the first, so entry i of these lists belongs to
    // cell i; ClaimReward relies on that.
    itemid.push_back(id);
    itemvalue.push_back(value);
    itemIndex.push_back(GetIndexId(value));
  }
  countObj = static_cast<int>(itemid.size());
}

void OpenBox::InitObject(int gems) { InitObject(1, {kGemItem}, {"x" + std::to_string(gems)}); }

void OpenBox::EndAnimExplosion() { Show(rewardtransform.get(), true); }

void OpenBox::endanim() {
  Enable(btnClaim, true);
  if (BoxAnimator* a = anim.get()) a->Play(BoxAnimator::kEnd);
  if (engine::UIButton* x2 = btnClaimX2.get()) {
    x2->interactable = true;
    x2->game_object().set_active(true);
  }
}

namespace {

// Adds indexCount x the gem cells' amounts to the balance (saturating), counts
// the label up and sends gems flying from `from` (one point per cell). Returns
// the gems paid.
int PayGems(const std::vector<int>& amounts, const std::vector<glm::vec3>& from, int indexCount) {
  UserData& d = UserDataManager::Instance().GetService();
  GamePlayScreen* screen = GamePlayScreen::Current();
  int paid = 0;
  for (size_t i = 0; i < amounts.size(); ++i) {
    const int old = d.Gem;
    // The sum is made in 64 bits and then clamped: a balance of 2147483600 with 2 x 50 added stops
    // at 2147483647, and 47 are counted as paid.
    const int64_t grown = std::clamp<int64_t>(int64_t{old} + int64_t{indexCount} * amounts[i], 0, INT32_MAX);
    d.Gem = static_cast<int32_t>(grown);
    paid += static_cast<int>(grown - old);
    if (screen) {
      if (engine::UIText* label = screen->GemText()) screen->AnimateNum(old, d.Gem, *label, 0.5f);
      if (i < from.size()) screen->CreatFlyGem(from[i]);
    }
  }
  return paid;
}

}  // namespace

void OpenBox::ClaimReward(int indexCount) {
  Enable(btnClaim, false);
  Enable(btnClaimX2, false);
  // Both buttons stay on screen while the box closes, and the double claim
  // comes back after an advert: whichever lands second finds nothing to pay.
  if (paid_) return;
  // Set before anything is paid, so a second claim arriving from the callback below finds the box
  // already paid.
  paid_ = true;
  std::vector<int> amounts;
  std::vector<glm::vec3> from;
  for (int i = 0; i < countObj && i < static_cast<int>(listITemBox.size()); ++i) {
    engine::UIImage* img = listITemBox[static_cast<size_t>(i)].imgItem.get();
    const glm::vec3 at = img ? ItemFly::UIPoint(img->game_object()) : glm::vec3(0.0f);
    Show(CellObject(listITemBox[static_cast<size_t>(i)]), false);
    // Other items are hidden like the gems but add nothing to the payment.
    if (itemid[static_cast<size_t>(i)] != kGemItem) continue;
    amounts.push_back(itemIndex[static_cast<size_t>(i)]);
    if (img) from.push_back(at);
  }
  const int paid = PayGems(amounts, from, indexCount);
  // Kept for the second share of a double claim. The move empties the local lists, so it has to
  // follow PayGems.
  paidAmounts_ = std::move(amounts);
  paidFrom_ = std::move(from);
  // The callback is run from a local. A moved-from std::function has no guaranteed content, so
  // onPaid is cleared explicitly afterwards.
  if (std::function<void()> done = std::move(onPaid)) done();
  onPaid = nullptr;
  UserDataManager::Instance().Save();
  UserData& d = UserDataManager::Instance().GetService();
  game::Trace::Event("reward_box_claimed", {{"multiplier", indexCount}, {"gems", paid}, {"balance", d.Gem}});
  if (BoxAnimator* a = anim.get()) a->Play(BoxAnimator::kClaimGift);
}

std::function<void()> OpenBox::ClaimBeforeDouble() {
  if (paid_) return {};
  ClaimReward(1);
  // Copies of the returned function share this one flag, so the second share is paid once however
  // many copies are called.
  auto pending = std::make_shared<bool>(true);
  // The step captures the amounts and points by value and not the box itself, so closing or
  // refilling the box does not change what it pays.
  return [pending, amounts = paidAmounts_, from = paidFrom_] {
    if (!*pending) return;
    *pending = false;
    // The multiplier is 1 because the first share is already in the balance: a cell of 50 pays 50
    // at the claim and 50 here.
    const int paid = PayGems(amounts, from, 1);
    UserDataManager::Instance().Save();
    game::Trace::Event("reward_box_doubled",
                       {{"gems", paid}, {"balance", UserDataManager::Instance().GetService().Gem}});
  };
}

void OpenBox::Restart() {
  if (auto* box = get_component<framework::BaseBox>()) {
    box->Close();
  } else {
    game_object().set_active(false);
  }
}

}  // namespace progress
