#include "progress/pens_erasers/shop_items.h"

#include "engine/engine.h"
#include "engine/trace.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/user_data_manager.h"
#include "progress/game_manager/game_play_screen.h"

namespace {

constexpr int kPrice = 100;

bool Owned(const std::optional<std::vector<bool>>& unlock, int id) {
  return unlock && id >= 0 && id < static_cast<int>(unlock->size()) && (*unlock)[static_cast<size_t>(id)];
}

void SetOwned(std::optional<std::vector<bool>>& unlock, int id, size_t count) {
  if (!unlock) unlock.emplace(count, false);
  if (unlock->size() <= static_cast<size_t>(id)) unlock->resize(static_cast<size_t>(id) + 1, false);
  (*unlock)[static_cast<size_t>(id)] = true;
}

void ShowState(ShopItemFields& item, bool owned, bool chosen) {
  if (engine::UIImage* frame = item.imgKhung.get()) frame->color = owned ? item.sprKhungUnlock : item.sprKhungLock;
  if (engine::GameObject* mark = item.imgSelectd.get()) mark->set_active(owned && chosen);
  if (engine::GameObject* price = item.txtPrice.get()) price->set_active(!owned);
}

void Place(engine::GameObject& item, int i) {
  if (auto* r = item.get_component<engine::UIRect>()) {
    const int col = i % kShopColumns, row = i / kShopColumns;
    r->anchor = {0.5f, 1.0f};
    r->pivot = {0.5f, 1.0f};
    const float w = r->size.x + 24.0f, h = r->size.y + 24.0f;
    r->anchored_position = {(static_cast<float>(col) - (kShopColumns - 1) * 0.5f) * w, -static_cast<float>(row) * h};
  }
}

template <class Item>
engine::Ref<Item> MakeItem(const engine::Ref<engine::GameObject>& prefab, const engine::Ref<engine::GameObject>& content,
                           int i) {
  engine::GameObject* tmpl = prefab.get();
  engine::GameObject* parent = content.get();
  if (!tmpl || !parent) return {};
  engine::GameObject* g = engine::instantiate(*tmpl, parent);
  g->set_active(true);
  Place(*g, i);
  Item* item = g->get_component<Item>();
  if (item) {
    item->id = i;
    item->Init();
  }
  return item;
}

void AfterPurchase(UserData& d) {
  UserDataManager::Instance().Save();
  game::Trace::Event("record_saved", {{"after", "purchase"}});
  if (GamePlayScreen* gpm = GamePlayScreen::Current())
    if (engine::UIText* t = gpm->GemText()) t->text = std::to_string(d.Gem);
}

}  // namespace

void ItemPen::Init() {
  GameManager& gm = GameManager::Instance();
  const UserData& d = UserDataManager::Instance().GetService();
  if (engine::UIImage* icon = imgIcon.get(); icon && id >= 0 && id < static_cast<int>(gm.ListBasePen.size())) {
    icon->sprite = gm.ListBasePen[static_cast<size_t>(id)].sprPen;
    icon->color = gm.ListBasePen[static_cast<size_t>(id)].color.evaluate(0.5f);
  }
  ShowState(*this, Owned(d.UnlockPen, id), id == d.PenSelected);
}

void ItemPen::ClickSelected() {
  UserData& d = UserDataManager::Instance().GetService();
  GamePlayScreen* gpm = GamePlayScreen::Current();
  const bool owned = Owned(d.UnlockPen, id);
  if (!owned && d.Gem < kPrice) {
    if (gpm) {
      gpm->CloseShopPen();
      gpm->ShowFreeGem();
    }
    return;
  }
  if (!owned) {
    SetOwned(d.UnlockPen, id, GameManager::Instance().ListBasePen.size());
    d.Gem -= kPrice;
  }
  d.PenSelected = id;
  if (gpm) {
    gpm->ChangePen(id);
    if (UIPenColtroller* list = gpm->PenList()) list->Refresh();
  }
  if (!owned) AfterPurchase(d);
}

void ItemEraser::Init() {
  GameManager& gm = GameManager::Instance();
  const UserData& d = UserDataManager::Instance().GetService();
  if (engine::UIImage* icon = imgIcon.get(); icon && id >= 0 && id < static_cast<int>(gm.ListBaseEraser.size()))
    icon->sprite = gm.ListBaseEraser[static_cast<size_t>(id)].sprEraser;
  ShowState(*this, Owned(d.UnlockEraser, id), id == d.EraserSelected);
}

void ItemEraser::ClickSelected() {
  UserData& d = UserDataManager::Instance().GetService();
  GamePlayScreen* gpm = GamePlayScreen::Current();
  const bool owned = Owned(d.UnlockEraser, id);
  if (!owned && d.Gem < kPrice) {
    if (gpm) {
      gpm->CloseShopEraser();
      gpm->ShowFreeGem();
    }
    return;
  }
  if (!owned) {
    SetOwned(d.UnlockEraser, id, GameManager::Instance().ListBaseEraser.size());
    d.Gem -= kPrice;
  }
  d.EraserSelected = id;
  if (gpm) {
    gpm->ChangeEraser(id);
    if (UIEraserColtroller* list = gpm->EraserList()) list->Refresh();
  }
  if (!owned) AfterPurchase(d);
}

void UIPenColtroller::on_enable() {
  if (!listItemPen.empty()) return;
  const int n = static_cast<int>(GameManager::Instance().ListBasePen.size());
  for (int i = 0; i < n; ++i) listItemPen.push_back(MakeItem<ItemPen>(itemPenPrefab, content, i));
}

void UIPenColtroller::Refresh() {
  for (auto& item : listItemPen)
    if (ItemPen* p = item.get()) p->Init();
}

void UIEraserColtroller::on_enable() {
  if (!listItemEraser.empty()) return;
  const int n = static_cast<int>(GameManager::Instance().ListBaseEraser.size());
  for (int i = 0; i < n; ++i) listItemEraser.push_back(MakeItem<ItemEraser>(itemEraserPrefab, content, i));
}

void UIEraserColtroller::Refresh() {
  for (auto& item : listItemEraser)
    if (ItemEraser* p = item.get()) p->Init();
}
