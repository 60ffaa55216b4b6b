// The game screen's popups and panels: rate request, quit request, free gems,
// no connection, level list, settings and the two shops.
#include <algorithm>

#include "engine/engine.h"
#include "framework/localization/localization.h"
#include "game/gameplay_scene.h"
#include "game/gameplay_widgets.h"
#include "progress/daily_login/level_list.h"
#include "progress/game_manager/game_manager.h"
#include "progress/game_manager/ui_setting_controller.h"
#include "progress/gems_rewards/item_ads_gem.h"
#include "progress/pens_erasers/shop_items.h"
#include "puzzle/level_flow/escape_manager.h"
#include "puzzle/level_flow/game_play_manager.h"

namespace game {

using namespace game::ui;
using engine::GameObject;
using puzzle::GamePlayManager;

namespace {

GamePlayManager* G() { return GamePlayManager::Existing(); }

void BuildRate(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupRate", {900, 640}, "RATE US", &panel);
  gpm.popupRate = popup;
  gpm.contentPopRate = panel;
  CloseButton(panel, [] { G()->ClosePopRate(); });

  GameObject* rate = Rect(panel, "Rate", kCenter, {0, -60}, {860, 440});
  Text(rate, "Ask", "Enjoying the puzzles?\nTap a star to rate them.", 48, colour::Ink, kTop, {0, -20}, {820, 160});
  for (int i = 0; i < 5; ++i) {
    const int stars = i + 1;
    GameObject* star = Button(rate, "Star" + std::to_string(stars), kCenter, {-320.0f + 160.0f * i, -40}, {140, 140},
                              gpm.starOff.color, "", 40, [stars] { G()->Rate_Star(stars); }, "star");
    gpm._Star.push_back(star->get_component<engine::UIImage>());
  }
  gpm.Rate = rate;

  GameObject* thanks = Rect(panel, "Rate_success", kCenter, {0, -60}, {860, 440});
  Text(thanks, "Text", "Thank you!", 80, colour::Green, kCenter, {0, 40}, {820, 140}, true);
  Text(thanks, "Sub", "Your stars help us make more levels.", 42, colour::InkSoft, kCenter, {0, -70}, {820, 100});
  thanks->set_active(false);
  gpm.Rate_success = thanks;
}

void BuildQuit(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupQuit", {860, 620}, "QUIT?", &panel);
  gpm.popupQuit = popup;
  gpm.contentPopQuit = panel;
  Text(panel, "Ask", "Leave the puzzles for now?", 50, colour::Ink, kCenter, {0, 60}, {800, 120});
  Button(panel, "BtnStay", kBottom, {-190, 60}, {320, 140}, colour::Teal, "STAY", 56, [] { G()->ClosePopupQuit(); });
  Button(panel, "BtnQuit", kBottom, {190, 60}, {320, 140}, colour::Coral, "QUIT", 56, [] { G()->QuitGame(); });
}

void BuildFreeGem(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupFreeGem", {960, 1180}, "FREE GEMS", &panel);
  gpm.popupFreeGem = popup;
  CloseButton(panel, [] { G()->CloseFreeGem(); });
  Text(panel, "Info", "Watch a video, collect the next chest of gems.", 40, colour::InkSoft, kTop, {0, -170},
       {880, 80});
  const int amounts[7] = {10, 15, 20, 25, 30, 40, 60};
  for (int i = 0; i < 7; ++i) {
    const int col = i < 4 ? i : i - 4;
    const int row = i < 4 ? 0 : 1;
    const float x = row == 0 ? -330.0f + 220.0f * col : -220.0f + 220.0f * col;
    GameObject* tile = Rect(panel, "Slot" + std::to_string(i), kCenter, {x, 170.0f - 300.0f * row}, {200, 260});
    Image(tile, "rounded", colour::White, 36.0f);
    auto* slot = tile->add_component<itemAdsGem>();
    slot->id = i;
    slot->countGem = amounts[i];
    engine::Ref<itemAdsGem> ref(slot);
    tile->add_component<engine::UIButton>()->add_listener([ref] {
      if (itemAdsGem* s = ref.get()) s->ClickAds();
    });
    GameObject* selected = Rect(tile, "Selected", kCenter, {0, 0}, {200, 260});
    Image(selected, "rounded", {colour::Gold.r, colour::Gold.g, colour::Gold.b, 0.45f}, 36.0f, false);
    slot->imgSelected = selected;
    GameObject* icon = Rect(tile, "IconGem", kCenter, {0, 30}, {110, 110});
    Image(icon, "gem", colour::Teal, 0.0f, false);
    slot->imgIconGem = icon;
    Text(tile, "Count", "+" + std::to_string(amounts[i]), 46, colour::Ink, kBottom, {0, 20}, {190, 70}, true);
    GameObject* claimed = Rect(tile, "Claimed", kCenter, {0, 0}, {200, 260});
    Image(claimed, "rounded", {1, 1, 1, 0.75f}, 36.0f, false);
    Text(claimed, "Tick", "\u2714", 110, colour::Green, kCenter, {0, 0}, {190, 190}, true);
    slot->imgClaimed = claimed;
    gpm.listItemAdsGems.push_back(slot);
  }
  Button(panel, "BtnWatch", kBottom, {0, 70}, {520, 150}, colour::Green, "\u25B6 WATCH", 60,
         [] { G()->ViewAdsFreeGem(); });
}

void BuildNoInternet(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupNotInternet", {860, 640}, "NO CONNECTION", &panel);
  gpm.popupNotIternet = popup;
  Text(panel, "Ask", "This level needs a network connection.\nConnect and pick it again.", 44, colour::Ink, kCenter,
       {0, 40}, {800, 200});
  Button(panel, "BtnOk", kBottom, {0, 60}, {360, 140}, colour::Teal, "LEVELS", 56, [] { G()->ClickNoInernet(); });
}

void BuildLevelList(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "LevelList", {980, 1700}, "SELECT LEVEL", &panel);
  gpm.levelController = popup;
  CloseButton(panel, [] { G()->ClickButtonCloseSelectLevel(); });
  auto* list = popup->add_component<LevelListPanel>();
  engine::Ref<GameObject> card(panel);
  list->makeRow = [card](int r, int rows) -> UILevelController* {
    GameObject* parent = card.get();
    if (!parent) return nullptr;
    const float row_h = std::min(150.0f, 1420.0f / static_cast<float>(std::max(1, rows)));
    GameObject* row = Rect(parent, "Row" + std::to_string(r), kTop, {0, -190.0f - row_h * r}, {900, row_h});
    auto* ctl = row->add_component<UILevelController>();
    for (int c = 0; c < 3; ++c) {
      GameObject* tile = Rect(row, "Tile" + std::to_string(c), kCenter, {-290.0f + 290.0f * c, 0}, {250, row_h - 22});
      auto* frame = Image(tile, "rounded", colour::Teal, 30.0f);
      auto* item = tile->add_component<ItemLevel>();
      item->imgKhung = frame;
      item->textLevel = Text(tile, "Number", "", std::min(64.0f, row_h * 0.5f), colour::White, kCenter, {0, 0},
                             {240, row_h - 30}, true);
      GameObject* mark = Rect(tile, "Select", kTopRight, {8, 8}, {48, 48});
      Image(mark, "star", colour::White, 0.0f, false);
      item->imageSelect = mark;
      engine::Ref<ItemLevel> ref(item);
      tile->add_component<engine::UIButton>()->add_listener([ref] {
        if (ItemLevel* it = ref.get()) it->ClickLevel();
      });
      ctl->listItemLevel[static_cast<size_t>(c)] = item;
    }
    return ctl;
  };
}

// The way from the puzzle to the city ride, on the settings panel.
void AddRideButton(GameObject* panel) {
  Button(panel, "BtnRide", kCenter, {0, -245}, {560, 120}, colour::Teal, framework::tr("Settings_Ride_Button"), 50,
         [] { engine::Engine::current().scenes().load_scene("Ride"); });
}

// One switch row of the settings panel: two faces, only one shown at a time.
void SwitchRow(GameObject* panel, const std::string& name, const std::string& label, float y,
               engine::Ref<GameObject>& on, engine::Ref<GameObject>& off, std::function<void()> fn) {
  Text(panel, name + "Label", label, 54, colour::Ink, {0, 0.5f}, {80, y}, {420, 110}, true)->align =
      engine::TextAlign::Left;
  GameObject* face_on = Button(panel, name + "On", {1, 0.5f}, {-80, y}, {220, 110}, colour::Mist, "OFF", 48, fn);
  GameObject* face_off = Button(panel, name + "Off", {1, 0.5f}, {-80, y}, {220, 110}, colour::Green, "ON", 48, fn);
  on = face_on;
  off = face_off;
}

void BuildSettings(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "Settings", {900, 1000}, "SETTINGS", &panel);
  CloseButton(panel, [] { G()->ClickButtonCloseSetting(); });
  // The faces are attached to the controller after the panel is whole; the
  // component reads them when the panel is shown.
  auto* ctl = popup->add_component<UISettingController>();
  engine::Ref<UISettingController> ref(ctl);
  SwitchRow(panel, "Music", "Music", 220, ctl->musicOn, ctl->musicOff, [ref] {
    if (UISettingController* c = ref.get()) c->ButtonMusic();
  });
  SwitchRow(panel, "Sound", "Sound", 60, ctl->soundOn, ctl->soundOff, [ref] {
    if (UISettingController* c = ref.get()) c->ButtonSound();
  });
  SwitchRow(panel, "Vibrate", "Vibration", -100, ctl->vibrateOn, ctl->vibrateOff, [ref] {
    if (UISettingController* c = ref.get()) c->ButtonVibrate();
  });
  AddRideButton(panel);
  Button(panel, "BtnLike", kBottom, {0, 70}, {560, 140}, colour::Violet, "\u2665 LIKE OUR PAGE", 50,
         [] { G()->LikeFanPage(); });
  gpm.settingController = ctl;
}

template <class Controller, class Item>
Controller* BuildShop(GameObject& canvas, const std::string& name, const std::string& title, const char* icon,
                      std::function<void()> close) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, name, {980, 860}, title, &panel);
  CloseButton(panel, std::move(close));
  auto* ctl = popup->add_component<Controller>();
  GameObject* content = Rect(panel, "Content", kTop, {0, -200}, {920, 900});
  GameObject* prefab = Rect(panel, "ItemPrefab", kTop, {0, 0}, {200, 240});
  auto* item = prefab->add_component<Item>();
  item->imgKhung = Image(prefab, "rounded", colour::White, 36.0f);
  GameObject* ic = Rect(prefab, "Icon", kCenter, {0, 24}, {130, 130});
  item->imgIcon = Image(ic, icon, colour::Ink, 0.0f, false);
  GameObject* mark = Rect(prefab, "Selected", kTopRight, {10, 10}, {64, 64});
  Image(mark, "circle", colour::Green, 0.0f, false);
  Text(mark, "Tick", "\u2714", 40, colour::White, kCenter, {0, 0}, {60, 60}, true);
  item->imgSelectd = mark;
  GameObject* price = Rect(prefab, "Price", kBottom, {0, 14}, {170, 60});
  Image(price, "rounded", colour::Ink, 28.0f, false);
  Text(price, "Text", "\u25C6 100", 36, colour::Gold, kCenter, {0, 0}, {160, 56}, true);
  item->txtPrice = price;
  engine::Ref<Item> self(item);
  prefab->add_component<engine::UIButton>()->add_listener([self] {
    if (Item* it = self.get()) it->ClickSelected();
  });
  prefab->set_active(false);
  if constexpr (std::is_same_v<Item, ItemPen>) {
    ctl->itemPenPrefab = prefab;
  } else {
    ctl->itemEraserPrefab = prefab;
  }
  ctl->content = content;
  popup->set_active(false);
  return ctl;
}

}  // namespace

void BuildGamePlayPanels(GameObject& canvas, GamePlayManager& gpm) {
  BuildLevelList(canvas, gpm);
  BuildSettings(canvas, gpm);
  gpm.penController = BuildShop<UIPenColtroller, ItemPen>(canvas, "ShopPen", "PENS", "pen", [] { G()->CloseShopPen(); });
  gpm.eraserController =
      BuildShop<UIEraserColtroller, ItemEraser>(canvas, "ShopEraser", "ERASERS", "eraser", [] { G()->CloseShopEraser(); });
  BuildFreeGem(canvas, gpm);
  BuildRate(canvas, gpm);
  BuildQuit(canvas, gpm);
  BuildNoInternet(canvas, gpm);
}

}  // namespace game
