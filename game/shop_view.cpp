/*
 * Builds the pen and eraser popups from one function template and runs their scrolling and gem
 * count. BuildShop lays out the widgets, hands the scroll parts to ShopScroll and gives the shop's
 * controller an inactive item to copy into the content object. From then on ShopScroll turns
 * pointer movement into offset_ each frame, and Apply carries that offset to the content, the
 * items' visibility and the scroll bar. The items are looked up afresh each time, so the grid may
 * be filled or changed after the popup is built.
 */
#include "game/shop_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/resources.h"
#include "framework/localization/localization.h"
#include "game/gameplay_widgets.h"
#include "progress/game_manager/game_manager.h"
#include "progress/pens_erasers/shop_items.h"
#include "progress/pens_erasers/shop_pictures.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/level_flow/game_play_manager.h"

namespace game {

using namespace game::ui;
using engine::GameObject;

namespace {

constexpr glm::vec2 kItemSize{270, 320};
constexpr int kVisibleRows = 3;
constexpr float kDragStart = 14.0f;  // screen pixels before a press becomes a drag
constexpr float kOverhang = 24.0f;   // how far a shown item may reach past the viewport

puzzle::GamePlayManager* G() { return puzzle::GamePlayManager::Existing(); }

// Hidden items are listed as well: Apply switches off those out of view, and leaving them out
// would shrink the row count and keep them from being shown again. Children lacking a button or a
// rect are skipped, so callers use both components without a check.
std::vector<GameObject*> Items(const GameObject& content) {
  std::vector<GameObject*> out;
  for (int i = 0; i < content.transform().child_count(); ++i) {
    engine::Transform* t = content.transform().child(i);
    if (t && t->game_object().get_component<engine::UIButton>() && t->game_object().get_component<engine::UIRect>())
      out.push_back(&t->game_object());
  }
  return out;
}

}  // namespace

// Rows round up, so a part-filled last row counts in full, and the gap after the last row is taken
// off. With a pitch of 350 and a height of 320, five rows take 5 × 350 - 30 = 1720; a viewport
// 1020 high leaves 700 to scroll, exactly two rows.
float ShopScroll::max_offset() const {
  const GameObject* c = content.get();
  const GameObject* v = viewport.get();
  if (!c || !v) return 0.0f;
  const int rows = (static_cast<int>(Items(*c).size()) + progress::kShopColumns - 1) / progress::kShopColumns;
  const float height = rows > 0 ? rows * row_pitch - (row_pitch - row_height) : 0.0f;
  return std::max(0.0f, height - v->get_component<engine::UIRect>()->size.y);
}

void ShopScroll::on_enable() {
  // Each opening starts at the top of the grid.
  pressing_ = dragging_ = false;
  offset_ = 0.0f;
  Apply();
}

// Reaches the hidden items too, so one that scrolls into view during a drag is already switched
// off.
void ShopScroll::SetTappable(bool on) {
  if (GameObject* c = content.get())
    for (GameObject* g : Items(*c)) g->get_component<engine::UIButton>()->interactable = on;
}

void ShopScroll::update() {
  GameObject* v = viewport.get();
  if (!v) return;
  const engine::Input& in = engine::input();
  // Taps come back one update after the release. Restoring them in the release's own frame could
  // let that same release count as a tap on the item under the pointer.
  if (restore_taps_) {
    SetTappable(true);
    restore_taps_ = false;
  }
  auto* rect = v->get_component<engine::UIRect>();
  const engine::Canvas* canvas = rect->canvas();
  // The pointer moves in screen pixels and offset_ is in reference pixels, so drags are divided by
  // this. At a scale of 2, a drag of 100 pixels scrolls the grid by 50.
  const float scale = canvas ? canvas->scale_factor() : 1.0f;
  if (in.pointer_down() && rect->screen_rect().contains(in.pointer_position())) {
    pressing_ = true;
    dragging_ = false;
    press_at_ = in.pointer_position();
    press_offset_ = offset_;
  }
  // The release frame is handled here too, so the last bit of movement counts before the flags are
  // cleared below. The offset is worked out from where the press began, not added up frame by
  // frame, so clamping at either end builds up no error.
  if (pressing_ && (in.pointer_held() || in.pointer_up())) {
    const float dy = in.pointer_position().y - press_at_.y;
    if (!dragging_ && std::abs(dy) > kDragStart) {
      dragging_ = true;
      SetTappable(false);  // the release that ends a drag is not a tap on an item
    }
    if (dragging_) offset_ = std::clamp(press_offset_ + dy / scale, 0.0f, max_offset());
  }
  if (in.pointer_up()) {
    if (dragging_) restore_taps_ = true;
    pressing_ = dragging_ = false;
  }
  // A press without a drag also holds the grid still. The step closes a share of the gap that
  // depends on elapsed time, about 21% at 1/60 s, so the glide looks alike at different frame
  // rates, and unscaled time keeps it going while the game is paused. Within half a pixel it
  // snaps, since the curve would never quite arrive. With a pitch of 350, an offset of 500 settles
  // at 350 and 600 at 700.
  if (!pressing_) {
    // At rest the grid settles on the nearest whole row.
    const float target = std::clamp(std::round(offset_ / row_pitch) * row_pitch, 0.0f, max_offset());
    const float step = 1.0f - std::exp(-engine::time().unscaled_delta_time() * 14.0f);
    offset_ = std::abs(target - offset_) < 0.5f ? target : offset_ + (target - offset_) * step;
  }
  Apply();
}

void ShopScroll::Apply() {
  GameObject* c = content.get();
  GameObject* v = viewport.get();
  if (!c || !v) return;
  c->get_component<engine::UIRect>()->anchored_position.y = offset_;
  const float view_h = v->get_component<engine::UIRect>()->size.y;
  for (GameObject* g : Items(*c)) {
    const auto* r = g->get_component<engine::UIRect>();
    const float top = r->anchored_position.y + offset_;  // 0 at the viewport's top edge, negative below
    // With a view 1020 high, items 320 tall and a pitch of 350, the fourth row starts at -1050. At
    // offset 330 its bottom is at -1040, within the -1044 limit, so it shows; at offset 20 it is
    // at -1350 and stays hidden.
    g->set_active(top <= kOverhang && top - r->size.y >= -view_h - kOverhang);
  }
  if (GameObject* th = thumb.get()) {
    const float most = max_offset();
    if (GameObject* track = th->parent_object()) track->set_active(most > 0.0f);
    // Also guards the division by most. A view of 1020 with 700 to scroll gives a thumb of 1020 ×
    // 1020 / 1720, about 605; halfway down, it sits half of the remaining 415 below the track's
    // top.
    if (most > 0.0f) {
      auto* tr = th->get_component<engine::UIRect>();
      const float total = view_h + most;
      tr->size.y = std::max(60.0f, view_h * view_h / total);
      tr->anchored_position.y = -(view_h - tr->size.y) * (offset_ / most);
    }
  }
}

// Reads the record every frame, so a purchase need not notify this label. While there is no record
// the text stays as it was.
void ShopBalance::update() {
  engine::UIText* t = text.get();
  const auto& record = progress::UserDataManager::Instance().userData;
  if (t && record) t->text = std::to_string(record->Gem);
}

namespace {

template <class Controller, class Item>
Controller* BuildShop(GameObject& canvas, const std::string& name, const std::string& title, const std::string& hint,
                      std::function<void()> close) {
  glm::vec2 size{980, 1500};  // what the layout below needs; the box template may say more
  glm::vec4 card = colour::Card;
  // Each key is used only when it is an array of the expected length; otherwise the default above
  // stands.
  if (auto data = engine::resources().load_json("UI/ShopBox")) {
    const nlohmann::json& d = *data;
    if (d.contains("size") && d["size"].is_array() && d["size"].size() == 2)
      size = {d["size"][0].get<float>(), d["size"][1].get<float>()};
    if (d.contains("color") && d["color"].is_array() && d["color"].size() == 4)
      card = {d["color"][0].get<float>(), d["color"][1].get<float>(), d["color"][2].get<float>(),
              d["color"][3].get<float>()};
  }
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, name, size, title, &panel);
  panel->get_component<engine::UIImage>()->color = card;
  CloseButton(panel, std::move(close));
  auto* ctl = popup->add_component<Controller>();

  // The balance, under the title.
  GameObject* chip = Rect(panel, "Balance", kTop, {0, -176}, {300, 84});
  Image(chip, "rounded", colour::Ink, 42.0f, false);
  GameObject* gem = Rect(chip, "Gem", {0, 0.5f}, {22, 0}, {62, 62});
  Image(gem, "gem", colour::Teal, 0.0f, false);
  auto* balance = chip->add_component<ShopBalance>();
  balance->text = Text(chip, "Count", "0", 52, colour::Gold, {1, 0.5f}, {-34, 0}, {190, 76}, true);
  balance->text->align = engine::TextAlign::Right;

  // Exactly three rows and the two gaps between them, so a grid at rest on a whole row shows no
  // cut item.
  const float view_h = kVisibleRows * kItemSize.y + (kVisibleRows - 1) * progress::kShopGap;
  GameObject* viewport = Rect(panel, "Viewport", kTop, {0, -290}, {progress::kShopColumns * kItemSize.x + (progress::kShopColumns - 1) * progress::kShopGap + 20, view_h});
  Image(viewport, "rounded", {0, 0, 0, 0}, 0.0f);  // catches the presses that start a drag between items
  GameObject* content = Rect(viewport, "Content", kTop, {0, 0}, {0, 0});
  GameObject* track = Rect(panel, "ScrollBar", kTopRight, {-22, -290}, {12, view_h});
  Image(track, "rounded", colour::Mist, 6.0f, false);
  GameObject* thumb = Rect(track, "Thumb", kTop, {0, 0}, {12, view_h});
  Image(thumb, "rounded", colour::InkSoft, 6.0f, false);
  auto* scroll = popup->add_component<ShopScroll>();
  scroll->viewport = viewport;
  scroll->content = content;
  scroll->thumb = thumb;
  // ShopScroll works out rows from these two numbers alone, so they must match the spacing of the
  // items placed under content.
  scroll->row_pitch = kItemSize.y + progress::kShopGap;
  scroll->row_height = kItemSize.y;

  Text(panel, "Hint", hint, 40, colour::InkSoft, kBottom, {0, 56}, {size.x - 120, 110});

  // The item template: frame, icon, chosen mark (ring, tick, "in use" tag) and price tag.
  GameObject* prefab = Rect(panel, "ItemPrefab", kTop, {0, 0}, kItemSize);
  auto* item = prefab->add_component<Item>();
  item->sprKhungLock = progress::ShopFrameSprite(progress::ShopFrame::Locked);
  item->sprKhungUnlock = progress::ShopFrameSprite(progress::ShopFrame::Unlocked);
  item->sprKhungSelected = progress::ShopFrameSprite(progress::ShopFrame::Selected);
  item->imgKhung = Image(prefab, item->sprKhungUnlock, colour::White, 0.0f);
  GameObject* ic = Rect(prefab, "Icon", kCenter, {0, 34}, {200, 200});
  item->imgIcon = Image(ic, "square", colour::White, 0.0f, false);
  GameObject* mark = Fill(prefab, "Selected");
  Image(mark, item->sprKhungSelected, colour::White, 0.0f, false);
  GameObject* badge = Rect(mark, "Tick", kTopRight, {-14, -14}, {66, 66});
  Image(badge, "circle", colour::Green, 0.0f, false);
  Text(badge, "Text", "\u2714", 40, colour::White, kCenter, {0, 0}, {60, 60}, true);
  // Wide and tall enough for one line in every language: Arabic and
  // Vietnamese letters stand taller than Latin ones.
  GameObject* in_use = Rect(mark, "InUse", kBottom, {0, 16}, {240, 84});
  Image(in_use, "rounded", colour::Green, 36.0f, false);
  Text(in_use, "Text", framework::tr("Shop_In_Use"), 30, colour::White, kCenter, {0, 0}, {228, 80}, true);
  // Ring, tick and tag hang under this one object, so switching it shows or hides them together.
  item->imgSelectd = mark;
  GameObject* price = Rect(prefab, "Price", kBottom, {0, 24}, {190, 64});
  Image(price, "rounded", colour::Ink, 32.0f, false);
  GameObject* price_gem = Rect(price, "Gem", {0, 0.5f}, {18, 0}, {44, 44});
  Image(price_gem, "gem", colour::Teal, 0.0f, false);
  Text(price, "Text", std::to_string(progress::kShopPrice), 40, colour::Gold, {1, 0.5f}, {-26, 0}, {110, 60}, true)->align =
      engine::TextAlign::Right;
  item->txtPrice = price;
  engine::Ref<Item> self(item);
  prefab->add_component<engine::UIButton>()->add_listener([self] {
    if (Item* it = self.get()) it->ClickSelected();
  });
  // The template sits under the panel, not under content, so Items never counts it as part of the
  // grid.
  prefab->set_active(false);
  // The two controllers name this field differently. The branch not taken is discarded at compile
  // time, so neither class needs the other's field.
  if constexpr (std::is_same_v<Item, progress::ItemPen>) {
    ctl->itemPenPrefab = prefab;
  } else {
    ctl->itemEraserPrefab = prefab;
  }
  ctl->content = content;
  popup->set_active(false);
  return ctl;
}

}  // namespace

// The close callbacks capture nothing and look the manager up when pressed, rather than holding on
// to gpm.
void BuildShops(GameObject& canvas, puzzle::GamePlayManager& gpm) {
  progress::ResolveEraserPictures(progress::GameManager::Instance().ListBaseEraser);
  gpm.penController =
      BuildShop<progress::UIPenColtroller, progress::ItemPen>(canvas, "ShopPen", framework::tr("Shop_Pens_Title"),
                                          framework::tr("Shop_Pens_Hint"), [] { G()->CloseShopPen(); });
  gpm.eraserController =
      BuildShop<progress::UIEraserColtroller, progress::ItemEraser>(canvas, "ShopEraser", framework::tr("Shop_Erasers_Title"),
                                                framework::tr("Shop_Erasers_Hint"), [] { G()->CloseShopEraser(); });
}

}  // namespace game
