// The game screen's popups and panels: rate request, quit request, free gems,
// no connection, level list, settings and the two shops.
#include <algorithm>

#include "engine/engine.h"
#include "framework/localization/languages.h"
#include "framework/localization/localization.h"
#include "framework/localization/localization_store.h"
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
using framework::tr;
using puzzle::GamePlayManager;

namespace {

GamePlayManager* G() { return GamePlayManager::Existing(); }

void BuildRate(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupRate", {900, 640}, tr("Popup_Rate_Title"), &panel);
  gpm.popupRate = popup;
  gpm.contentPopRate = panel;
  CloseButton(panel, [] { G()->ClosePopRate(); });

  GameObject* rate = Rect(panel, "Rate", kCenter, {0, -60}, {860, 440});
  Text(rate, "Ask", tr("Rate_Ask"), 48, colour::Ink, kTop, {0, -20}, {820, 160});
  for (int i = 0; i < 5; ++i) {
    const int stars = i + 1;
    GameObject* star = Button(rate, "Star" + std::to_string(stars), kCenter, {-320.0f + 160.0f * i, -40}, {140, 140},
                              gpm.starOff.color, "", 40, [stars] { G()->Rate_Star(stars); }, "star");
    gpm._Star.push_back(star->get_component<engine::UIImage>());
  }
  gpm.Rate = rate;

  GameObject* thanks = Rect(panel, "Rate_success", kCenter, {0, -60}, {860, 440});
  Text(thanks, "Text", tr("Rate_Thanks"), 80, colour::Green, kCenter, {0, 40}, {820, 140}, true);
  Text(thanks, "Sub", tr("Rate_Thanks_Detail"), 42, colour::InkSoft, kCenter, {0, -70}, {820, 100});
  thanks->set_active(false);
  gpm.Rate_success = thanks;
}

void BuildQuit(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupQuit", {860, 620}, tr("Popup_Quit_Title"), &panel);
  gpm.popupQuit = popup;
  gpm.contentPopQuit = panel;
  Text(panel, "Ask", tr("Quit_Ask"), 50, colour::Ink, kCenter, {0, 60}, {800, 120});
  Button(panel, "BtnStay", kBottom, {-190, 60}, {320, 140}, colour::Teal, tr("Button_Stay"), 56, [] { G()->ClosePopupQuit(); });
  Button(panel, "BtnQuit", kBottom, {190, 60}, {320, 140}, colour::Coral, tr("Button_Quit"), 56, [] { G()->QuitGame(); });
}

void BuildFreeGem(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupFreeGem", {960, 1180}, tr("Popup_FreeGems_Title"), &panel);
  gpm.popupFreeGem = popup;
  CloseButton(panel, [] { G()->CloseFreeGem(); });
  Text(panel, "Info", tr("FreeGems_Info"), 40, colour::InkSoft, kTop, {0, -170},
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
  Button(panel, "BtnWatch", kBottom, {0, 70}, {520, 150}, colour::Green, "\u25B6 " + tr("Button_Watch"), 60,
         [] { G()->ViewAdsFreeGem(); });
}

void BuildNoInternet(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupNotInternet", {860, 640}, tr("Popup_NoConnection_Title"), &panel);
  gpm.popupNotIternet = popup;
  Text(panel, "Ask", tr("NoConnection_Ask"), 44, colour::Ink, kCenter,
       {0, 40}, {800, 200});
  Button(panel, "BtnOk", kBottom, {0, 60}, {360, 140}, colour::Teal, tr("Button_Levels"), 56, [] { G()->ClickNoInernet(); });
}

void BuildLevelList(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "LevelList", {980, 1700}, tr("Popup_SelectLevel_Title"), &panel);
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

// One switch row of the settings panel: two faces, only one shown at a time.
void SwitchRow(GameObject* panel, const std::string& name, const std::string& label, float y,
               engine::Ref<GameObject>& on, engine::Ref<GameObject>& off, std::function<void()> fn) {
  Text(panel, name + "Label", label, 54, colour::Ink, {0, 0.5f}, {80, y}, {420, 110}, true)->align =
      engine::TextAlign::Left;
  GameObject* face_on = Button(panel, name + "On", {1, 0.5f}, {-80, y}, {220, 110}, colour::Mist, tr("Switch_Off"), 48, fn);
  GameObject* face_off = Button(panel, name + "Off", {1, 0.5f}, {-80, y}, {220, 110}, colour::Green, tr("Switch_On"), 48, fn);
  on = face_on;
  off = face_off;
}

// The list of languages over the settings panel: each language in its own
// name; a tap makes it current (the store keeps it in "Language" and the
// screen is rebuilt in it).
GameObject* BuildLanguageList(GameObject& canvas) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "LanguageList", {980, 1360}, tr("Settings_Language"), &panel);
  engine::Ref<GameObject> self(popup);
  CloseButton(panel, [self] {
    if (GameObject* p = self.get()) p->set_active(false);
  });
  const std::string current = framework::LocalizationStore::Instance().CurrentLanguage();
  for (size_t i = 0; i < framework::kLanguages.size(); ++i) {
    const framework::Language& lang = framework::kLanguages[i];
    const float x = i % 2 == 0 ? -230.0f : 230.0f;
    const float y = 420.0f - 140.0f * static_cast<float>(i / 2);
    const std::string name(lang.name);
    Button(panel, "Lang" + name, kCenter, {x, y}, {420, 120}, name == current ? colour::Green : colour::Mist,
           std::string(lang.autonym), 44, [self, name] {
             if (GameObject* p = self.get()) p->set_active(false);
             framework::LocalizationStore::Instance().SetCurrentLanguage(name);
           });
  }
  return popup;
}

// The language row of the settings panel: the current language's own name,
// which opens the list.
void LanguageRow(GameObject* panel, GameObject* list, float y) {
  Text(panel, "LanguageLabel", tr("Settings_Language"), 54, colour::Ink, {0, 0.5f}, {80, y}, {420, 110}, true)->align =
      engine::TextAlign::Left;
  const framework::Language* current =
      framework::find_language(framework::LocalizationStore::Instance().CurrentLanguage());
  engine::Ref<GameObject> ref(list);
  Button(panel, "BtnLanguage", {1, 0.5f}, {-80, y}, {340, 110}, colour::Teal,
         current ? std::string(current->autonym) : std::string("English"), 44, [ref] {
           if (GameObject* l = ref.get()) l->set_active(true);
         });
}

void BuildSettings(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "Settings", {900, 1000}, tr("Popup_Settings_Title"), &panel);
  CloseButton(panel, [] { G()->ClickButtonCloseSetting(); });
  // The faces are attached to the controller after the panel is whole; the
  // component reads them when the panel is shown.
  auto* ctl = popup->add_component<UISettingController>();
  engine::Ref<UISettingController> ref(ctl);
  SwitchRow(panel, "Music", tr("Settings_Music"), 260, ctl->musicOn, ctl->musicOff, [ref] {
    if (UISettingController* c = ref.get()) c->ButtonMusic();
  });
  SwitchRow(panel, "Sound", tr("Settings_Sound"), 120, ctl->soundOn, ctl->soundOff, [ref] {
    if (UISettingController* c = ref.get()) c->ButtonSound();
  });
  SwitchRow(panel, "Vibrate", tr("Settings_Vibration"), -20, ctl->vibrateOn, ctl->vibrateOff, [ref] {
    if (UISettingController* c = ref.get()) c->ButtonVibrate();
  });
  LanguageRow(panel, BuildLanguageList(canvas), -160);
  Button(panel, "BtnLike", kBottom, {0, 70}, {560, 140}, colour::Violet, "\u2665 " + tr("Button_LikePage"), 50,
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
  gpm.penController = BuildShop<UIPenColtroller, ItemPen>(canvas, "ShopPen", tr("Panel_Pens_Title"), "pen", [] { G()->CloseShopPen(); });
  gpm.eraserController =
      BuildShop<UIEraserColtroller, ItemEraser>(canvas, "ShopEraser", tr("Panel_Erasers_Title"), "eraser", [] { G()->CloseShopEraser(); });
  BuildFreeGem(canvas, gpm);
  BuildRate(canvas, gpm);
  BuildQuit(canvas, gpm);
  BuildNoInternet(canvas, gpm);
}

}  // namespace game
