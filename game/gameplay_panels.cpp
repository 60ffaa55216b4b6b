// The game screen's popups and panels: rate request, quit request, free gems,
// no connection, level list, settings and the two shops.
#include <algorithm>

#include "engine/engine.h"
#include "framework/localization/languages.h"
#include "framework/localization/localization.h"
#include "framework/localization/localization_store.h"
#include "game/gameplay_scene.h"
#include "game/gameplay_widgets.h"
#include "game/gem_free_popup.h"
#include "game/shop_view.h"
#include "progress/daily_login/level_list.h"
#include "progress/game_manager/game_manager.h"
#include "progress/game_manager/ui_setting_controller.h"
#include "puzzle/level_flow/escape_manager.h"
#include "puzzle/level_flow/game_play_manager.h"

namespace game {

using namespace game::ui;
using engine::GameObject;
using framework::tr;
using puzzle::GamePlayManager;

namespace {

// Looked up anew on every tap, so the button handlers hold no pointer to the manager. They use the
// result without a null test, so a manager has to exist for as long as these buttons can be
// tapped.
GamePlayManager* G() { return GamePlayManager::Existing(); }

// Popup returns the outer object and hands back the inner panel through its last argument. The
// content hangs on the panel, and the manager keeps both. The panel has two faces in the same
// place, the question with its stars and the thanks.
void BuildRate(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupRate", {900, 640}, tr("Popup_Rate_Title"), &panel);
  gpm.popupRate = popup;
  gpm.contentPopRate = panel;
  CloseButton(panel, [] { G()->ClosePopRate(); });

  GameObject* rate = Rect(panel, "Rate", kCenter, {0, -60}, {860, 440});
  Text(rate, "Ask", tr("Rate_Ask"), 48, colour::Ink, kTop, {0, -20}, {820, 160});
  for (int i = 0; i < 5; ++i) {
    // A copy for the handler to capture: the loop runs 0 to 4 while the rating runs 1 to 5. The
    // fourth star has i = 3, sits at x = -320 + 480 = 160 and calls Rate_Star(4).
    const int stars = i + 1;
    GameObject* star = Button(rate, "Star" + std::to_string(stars), kCenter, {-320.0f + 160.0f * i, -40}, {140, 140},
                              gpm.starOff.color, "", 40, [stars] { G()->Rate_Star(stars); }, "star");
    // Appended from left to right, so with an empty list at the start, index 0 is the one-star
    // button. Code that colours the first n stars depends on this order.
    gpm._Star.push_back(star->get_component<engine::UIImage>());
  }
  gpm.Rate = rate;

  // Same place and size as the Rate face, so one replaces the other without moving the popup. It
  // starts hidden because both would otherwise be drawn on top of each other.
  GameObject* thanks = Rect(panel, "Rate_success", kCenter, {0, -60}, {860, 440});
  Text(thanks, "Text", tr("Rate_Thanks"), 80, colour::Green, kCenter, {0, 40}, {820, 140}, true);
  Text(thanks, "Sub", tr("Rate_Thanks_Detail"), 42, colour::InkSoft, kCenter, {0, -70}, {820, 100});
  thanks->set_active(false);
  gpm.Rate_success = thanks;
}

// There is no corner close button here: the panel itself offers just Stay and Quit. The two are
// 320 wide and 380 apart, which leaves a gap of 60 between them.
void BuildQuit(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupQuit", {860, 620}, tr("Popup_Quit_Title"), &panel);
  gpm.popupQuit = popup;
  gpm.contentPopQuit = panel;
  Text(panel, "Ask", tr("Quit_Ask"), 50, colour::Ink, kCenter, {0, 60}, {800, 120});
  Button(panel, "BtnStay", kBottom, {-190, 60}, {320, 140}, colour::Teal, tr("Button_Stay"), 56, [] { G()->ClosePopupQuit(); });
  Button(panel, "BtnQuit", kBottom, {190, 60}, {320, 140}, colour::Coral, tr("Button_Quit"), 56, [] { G()->QuitGame(); });
}

// The single button is the panel's only control. The manager gets the popup but not the panel,
// unlike for the rate and quit popups.
void BuildNoInternet(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "PopupNotInternet", {860, 640}, tr("Popup_NoConnection_Title"), &panel);
  gpm.popupNotIternet = popup;
  Text(panel, "Ask", tr("NoConnection_Ask"), 44, colour::Ink, kCenter,
       {0, 40}, {800, 200});
  Button(panel, "BtnOk", kBottom, {0, 60}, {360, 140}, colour::Teal, tr("Button_Levels"), 56, [] { G()->ClickNoInernet(); });
}

// Three parts work together: the LevelListPanel on the popup, the ScrollList on the viewport, and
// the factory that builds a row of three tiles when the list asks for one. Rows are therefore not
// created here but when make_item is called.
void BuildLevelList(GameObject& canvas, GamePlayManager& gpm) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "LevelList", {980, 1700}, tr("Popup_SelectLevel_Title"), &panel);
  gpm.levelController = popup;
  CloseButton(panel, [] { G()->ClickButtonCloseSelectLevel(); });
  auto* panel_ctl = popup->add_component<progress::LevelListPanel>();
  // The viewport: rows scroll inside it and are cut at its edges.
  GameObject* viewport = Rect(panel, "Viewport", kTop, {0, -170}, {940, 1490});
  auto* list = viewport->add_component<engine::ScrollList>();
  // Has to equal row_h in the factory below, since the list spaces rows by this number while the
  // row sizes itself by the other. Tiles are 30 lower than that, which leaves the gap between
  // rows.
  list->item_height = 280;
  list->padding_top = 20;
  list->padding_bottom = 20;
  panel_ctl->list = list;
  // Builds an empty row: the numbers are blank and no level is assigned yet. The returned
  // controller is what the list knows the row by, so all later changes to the tiles go through it
  // and its items.
  list->make_item = [](GameObject& content) -> engine::ScrollListItem* {
    const float row_h = 280;
    GameObject* row = Rect(&content, "Row", kTop, {0, 0}, {900, row_h});
    auto* ctl = row->add_component<progress::UILevelController>();
    for (int c = 0; c < 3; ++c) {
      // Columns stand at x = -290, 0 and 290. At 250 wide they leave gaps of 40 and span 830 of
      // the row's 900.
      GameObject* tile =
          Rect(row, "Tile" + std::to_string(c), kCenter, {-290.0f + 290.0f * c, 0}, {250, row_h - 30});
      auto* frame = Image(tile, "rounded", colour::Teal, 36.0f);
      auto* item = tile->add_component<progress::ItemLevel>();
      item->imgKhung = frame;
      item->textLevel = Text(tile, "Number", "", 96, colour::White, kCenter, {0, 16}, {240, 150}, true);
      GameObject* mark = Rect(tile, "Select", kTopRight, {-10, -10}, {64, 64});
      Image(mark, "star", colour::White, 0.0f, false);
      item->imageSelect = mark;
      // A small padlock on locked tiles: shackle over a body.
      GameObject* lock = Rect(tile, "Lock", kBottom, {0, 14}, {50, 56});
      GameObject* shackle = Rect(lock, "Shackle", kTop, {0, 0}, {34, 34});
      Image(shackle, "ring", colour::InkSoft, 0.0f, false);
      GameObject* body = Rect(lock, "Body", kBottom, {0, 0}, {50, 34});
      Image(body, "rounded", colour::InkSoft, 10.0f, false);
      item->lockIcon = lock;
      // The handler keeps a Ref and tests it at tap time instead of holding the raw pointer, so a
      // tap whose item is gone does nothing.
      engine::Ref<progress::ItemLevel> ref(item);
      tile->add_component<engine::UIButton>()->add_listener([ref] {
        if (progress::ItemLevel* it = ref.get()) it->ClickLevel();
      });
      // The index is the column from the left, so the order in the list matches the order on
      // screen.
      ctl->listItemLevel[static_cast<size_t>(c)] = item;
    }
    return ctl;
  };
}

// The way from the puzzle to the city ride, on the settings panel.
void AddRideButton(GameObject* panel) {
  // Asks the engine for the scene by name and calls no method of the manager, unlike the other
  // buttons placed directly on this panel by BuildSettings.
  Button(panel, "BtnRide", kCenter, {0, -250}, {560, 120}, colour::Teal, framework::tr("Settings_Ride_Button"), 50,
         [] { engine::Engine::current().scenes().load_scene("Ride"); });
}

// One switch row of the settings panel: two faces, only one shown at a time.
void SwitchRow(GameObject* panel, const std::string& name, const std::string& label, float y,
               engine::Ref<GameObject>& on, engine::Ref<GameObject>& off, std::function<void()> fn) {
  // Mind the pairing: `on` receives the pale face that reads Switch_Off, and `off` the green face
  // that reads Switch_On. Both are built active in the same spot and run the same fn, so a tap
  // toggles whichever face is showing. Choosing the visible one is left to the controller.
  Text(panel, name + "Label", label, 54, colour::Ink, {0, 0.5f}, {80, y}, {420, 110}, true)->align =
      engine::TextAlign::Left;
  GameObject* face_on = Button(panel, name + "On", {1, 0.5f}, {-80, y}, {220, 110}, colour::Mist, tr("Switch_Off"), 48, fn);
  GameObject* face_off = Button(panel, name + "Off", {1, 0.5f}, {-80, y}, {220, 110}, colour::Green, tr("Switch_On"), 48, fn);
  // These are references to the controller's own fields, so assigning them here is what connects
  // the row to it.
  on = face_on;
  off = face_off;
}

// The list of languages over the settings panel: each language in its own
// name; a tap makes it current (the store keeps it in "Language" and the
// screen is rebuilt in it).
GameObject* BuildLanguageList(GameObject& canvas) {
  GameObject* panel = nullptr;
  GameObject* popup = Popup(&canvas, "LanguageList", {980, 1360}, tr("Settings_Language"), &panel);
  // Shared by the close button and every language button, each of which tests it before hiding the
  // popup.
  engine::Ref<GameObject> self(popup);
  CloseButton(panel, [self] {
    if (GameObject* p = self.get()) p->set_active(false);
  });
  // Read once, while building. The green mark does not follow a later change by itself; it is
  // right again because the screen is rebuilt in the new language.
  const std::string current = framework::LocalizationStore::Instance().CurrentLanguage();
  // Fills two columns row by row, even indexes on the left. Index 5, for example, lands at x = 230
  // and y = 420 - 140 * 2 = 140.
  for (size_t i = 0; i < framework::kLanguages.size(); ++i) {
    const framework::Language& lang = framework::kLanguages[i];
    const float x = i % 2 == 0 ? -230.0f : 230.0f;
    const float y = 420.0f - 140.0f * static_cast<float>(i / 2);
    // An own string, so the handler carries the name by value and does not depend on the loop's
    // variables.
    const std::string name(lang.name);
    Button(panel, "Lang" + name, kCenter, {x, y}, {420, 120}, name == current ? colour::Green : colour::Mist,
           std::string(lang.autonym), 44, [self, name] {
             // Hidden first, since setting the language leads to the screen being rebuilt; nothing
             // here touches the popup after that call.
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
  // Null when the stored name is not in the list of languages; the button then reads "English",
  // though the stored value is left alone.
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
  GameObject* popup = Popup(&canvas, "Settings", {900, 1200}, tr("Popup_Settings_Title"), &panel);
  CloseButton(panel, [] { G()->ClickButtonCloseSetting(); });
  // The faces are attached to the controller after the panel is whole; the
  // component reads them when the panel is shown.
  auto* ctl = popup->add_component<progress::UISettingController>();
  engine::Ref<progress::UISettingController> ref(ctl);
  // SwitchRow writes into the controller's fields, so the controller must be added before the
  // rows. Rows step down by 140: 320, 180, 40, then -100 for the language.
  SwitchRow(panel, "Music", tr("Settings_Music"), 320, ctl->musicOn, ctl->musicOff, [ref] {
    if (progress::UISettingController* c = ref.get()) c->ButtonMusic();
  });
  SwitchRow(panel, "Sound", tr("Settings_Sound"), 180, ctl->soundOn, ctl->soundOff, [ref] {
    if (progress::UISettingController* c = ref.get()) c->ButtonSound();
  });
  SwitchRow(panel, "Vibrate", tr("Settings_Vibration"), 40, ctl->vibrateOn, ctl->vibrateOff, [ref] {
    if (progress::UISettingController* c = ref.get()) c->ButtonVibrate();
  });
  // The list is built on the canvas, not inside this panel, so it has its own close button and its
  // own active state.
  LanguageRow(panel, BuildLanguageList(canvas), -100);
  AddRideButton(panel);
  Button(panel, "BtnLike", kBottom, {0, 70}, {560, 140}, colour::Violet, "\u2665 " + tr("Button_LikePage"), 50,
         [] { G()->LikeFanPage(); });
  // The manager gets the controller component here, while for the level list it gets the popup
  // object.
  gpm.settingController = ctl;
}

}  // namespace

// The builders store their pieces in gpm, but the handlers go through Existing(), so gpm has to be
// that same instance. The calls also set the order in which the popups join the canvas, with the
// no-connection popup last.
void BuildGamePlayPanels(GameObject& canvas, GamePlayManager& gpm) {
  BuildLevelList(canvas, gpm);
  BuildSettings(canvas, gpm);
  BuildShops(canvas, gpm);
  BuildFreeGemPopup(canvas, gpm);
  BuildRate(canvas, gpm);
  BuildQuit(canvas, gpm);
  BuildNoInternet(canvas, gpm);
}

}  // namespace game
