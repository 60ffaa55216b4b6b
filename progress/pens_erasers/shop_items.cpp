/*
 * Builds the item lists of the pen and eraser shops and handles taps on them. When first enabled,
 * a list makes one item per catalogue entry through MakeItem, and the item's Init draws its
 * picture, frame, mark and price from the catalogue and the user record. Both kinds of tap go
 * through Tap, which buys the item if needed, selects it and has the list redraw itself. An item's
 * id is its catalogue index and also its place among the saved unlock flags, so reordering a
 * catalogue would change what players own.
 */
#include "progress/pens_erasers/shop_items.h"

#include "engine/engine.h"
#include "engine/texture2d.h"
#include "engine/trace.h"
#include "progress/game_manager/game_manager.h"
#include "progress/game_manager/game_play_screen.h"
#include "progress/pens_erasers/shop_pictures.h"
#include "progress/user_data/user_data_manager.h"

namespace progress {

namespace {

// A missing list or an id outside it counts as not owned, so a record with fewer flags than the
// catalogue has items can still be read.
bool Owned(const std::optional<std::vector<bool>>& unlock, int id) {
  return unlock && id >= 0 && id < static_cast<int>(unlock->size()) && (*unlock)[static_cast<size_t>(id)];
}

// Needs an id of 0 or more, since a negative one would become a huge index. A record without a
// list gets one of count flags; a short list grows just far enough, so id 9 turns 6 flags into 10,
// the new ones between them false.
void SetOwned(std::optional<std::vector<bool>>& unlock, int id, size_t count) {
  if (!unlock) unlock.emplace(count, false);
  if (unlock->size() <= static_cast<size_t>(id)) unlock->resize(static_cast<size_t>(id) + 1, false);
  (*unlock)[static_cast<size_t>(id)] = true;
}

void ShowState(ShopItemFields& item, bool owned, bool chosen) {
  if (engine::UIImage* frame = item.imgKhung.get()) {
    const std::string& picture = owned ? item.sprKhungUnlock : item.sprKhungLock;
    // Without a picture name for this state the frame keeps the one it has.
    if (!picture.empty()) frame->sprite = picture;
  }
  // Being selected is not enough: the mark also needs the item to be owned.
  if (engine::GameObject* mark = item.imgSelectd.get()) mark->set_active(owned && chosen);
  if (engine::GameObject* price = item.txtPrice.get()) price->set_active(!owned);
}

void Place(engine::GameObject& item, int i) {
  if (auto* r = item.get_component<engine::UIRect>()) {
    // Items fill rows from the left, centred on the parent's top edge. If kShopColumns were 3,
    // item 3 would sit in column 0 of row 1: one step w left of the centre and one step h down.
    const int col = i % kShopColumns, row = i / kShopColumns;
    r->anchor = {0.5f, 1.0f};
    r->pivot = {0.5f, 1.0f};
    const float w = r->size.x + kShopGap, h = r->size.y + kShopGap;
    r->anchored_position = {(static_cast<float>(col) - (kShopColumns - 1) * 0.5f) * w, -static_cast<float>(row) * h};
  }
}

template <class Item>
engine::Ref<Item> MakeItem(const engine::Ref<engine::GameObject>& prefab, const engine::Ref<engine::GameObject>& content,
                           int i) {
  engine::GameObject* tmpl = prefab.get();
  engine::GameObject* parent = content.get();
  // The lists store this empty reference as it is, and their Refresh skips it.
  if (!tmpl || !parent) return {};
  engine::GameObject* g = engine::instantiate(*tmpl, parent);
  g->name = engine::cat("Item", i);
  g->set_active(true);
  Place(*g, i);
  Item* item = g->get_component<Item>();
  if (item) {
    // The id has to be set before Init, which uses it to find the item's picture and state.
    item->id = i;
    item->Init();
  }
  return item;
}

// What differs between the pen and the eraser shop at a tap.
struct ShopKind {
  const char* name;
  // Pointers to members let Tap work on either the pen or the eraser fields of the same record.
  std::optional<std::vector<bool>> UserData::*unlock;
  int UserData::*selected;
  size_t count;
  void (GamePlayScreen::*close)();
  void (GamePlayScreen::*change)(int);
  void (*refresh)(GamePlayScreen&);
};

void Tap(const ShopKind& kind, int id) {
  UserData& d = UserDataManager::Instance().GetService();
  GamePlayScreen* screen = GamePlayScreen::Current();
  // Holds the state from before the tap. It is not updated by the purchase, so the trace and the
  // early return below can tell a purchase from a plain choice.
  const bool owned = Owned(d.*kind.unlock, id);
  // The price matters only for an item not yet owned. With too few gems the shop gives way to the
  // free-gem offer and the record stays unchanged.
  if (!owned && d.Gem < kShopPrice) {
    if (screen) {
      (screen->*kind.close)();
      screen->ShowFreeGem();
    }
    return;
  }
  if (!owned) {
    SetOwned(d.*kind.unlock, id, kind.count);
    AddGems(d, -kShopPrice);
    game::Trace::Event("item_bought", {{"kind", kind.name}, {"id", id}, {"price", kShopPrice}, {"gems", d.Gem}});
  }
  d.*kind.selected = id;
  game::Trace::Event("item_selected", {{"kind", kind.name}, {"id", id}, {"bought", !owned}});
  if (screen) {
    (screen->*kind.change)(id);
    // Comes after the new selection is stored, because Init reads it from the record; redrawing
    // the whole list also takes the mark off the item chosen before.
    kind.refresh(*screen);
  }
  if (owned) return;  // a choice alone waits for the next save
  UserDataManager::Instance().Save();
  game::Trace::Event("record_saved", {{"after", "purchase"}});
  if (screen)
    if (engine::UIText* t = screen->GemText()) t->text = std::to_string(d.Gem);
}

}  // namespace

void ItemPen::Init() {
  GameManager& gm = GameManager::Instance();
  const UserData& d = UserDataManager::Instance().GetService();
  if (engine::UIImage* icon = imgIcon.get(); icon && id >= 0 && id < static_cast<int>(gm.ListBasePen.size())) {
    icon->sprite = PenIconSprite(id, gm.ListBasePen[static_cast<size_t>(id)].color);
    // The pen's colour has already gone into PenIconSprite, so the image itself is tinted white.
    icon->color = glm::vec4(1.0f);
  }
  ShowState(*this, Owned(d.UnlockPen, id), id == d.PenSelected);
}

void ItemPen::ClickSelected() {
  // The lambda captures nothing, which lets it convert to the plain function pointer that ShopKind
  // holds.
  Tap({"pen", &UserData::UnlockPen, &UserData::PenSelected, GameManager::Instance().ListBasePen.size(),
       &GamePlayScreen::CloseShopPen, &GamePlayScreen::ChangePen,
       [](GamePlayScreen& s) {
         if (UIPenColtroller* list = s.PenList()) list->Refresh();
       }},
      id);
}

void ItemEraser::Init() {
  GameManager& gm = GameManager::Instance();
  const UserData& d = UserDataManager::Instance().GetService();
  if (engine::UIImage* icon = imgIcon.get(); icon && id >= 0 && id < static_cast<int>(gm.ListBaseEraser.size())) {
    // A reference into the catalogue, so the name written by ResolveEraserPictures is the one read
    // below; a copy would still hold the recipe.
    std::string& picture = gm.ListBaseEraser[static_cast<size_t>(id)].sprEraser;
    // A recipe is drawn once; the catalogue then names the drawing.
    if (!engine::Texture2D::is_texture_name(picture)) ResolveEraserPictures(gm.ListBaseEraser);
    icon->sprite = picture;
    icon->color = glm::vec4(1.0f);
  }
  ShowState(*this, Owned(d.UnlockEraser, id), id == d.EraserSelected);
}

void ItemEraser::ClickSelected() {
  Tap({"eraser", &UserData::UnlockEraser, &UserData::EraserSelected, GameManager::Instance().ListBaseEraser.size(),
       &GamePlayScreen::CloseShopEraser, &GamePlayScreen::ChangeEraser,
       [](GamePlayScreen& s) {
         if (UIEraserColtroller* list = s.EraserList()) list->Refresh();
       }},
      id);
}

void UIPenColtroller::on_enable() {
  // The items are made once and kept for later openings; building again would put a second set
  // into content.
  if (!listItemPen.empty()) return;
  const int n = static_cast<int>(GameManager::Instance().ListBasePen.size());
  for (int i = 0; i < n; ++i) listItemPen.push_back(MakeItem<ItemPen>(itemPenPrefab, content, i));
}

void UIPenColtroller::Refresh() {
  for (auto& item : listItemPen)
    if (ItemPen* p = item.get()) p->Init();
}

void UIEraserColtroller::on_enable() {
  // As with the pens, a list already built is kept, while one left empty by an empty catalogue is
  // tried again at the next enabling.
  if (!listItemEraser.empty()) return;
  const int n = static_cast<int>(GameManager::Instance().ListBaseEraser.size());
  for (int i = 0; i < n; ++i) listItemEraser.push_back(MakeItem<ItemEraser>(itemEraserPrefab, content, i));
}

void UIEraserColtroller::Refresh() {
  for (auto& item : listItemEraser)
    if (ItemEraser* p = item.get()) p->Init();
}

}  // namespace progress
