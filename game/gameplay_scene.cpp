/*
 * Builds the whole game screen in code: the camera and drawing card, the buttons and labels, the
 * popups, and the notices above them. BuildGamePlayScene is the entry. It makes the
 * GamePlayManager first, and the builders then create objects and store them in its fields, so
 * that it can show, hide and change them during play. Pieces needed only at certain moments are
 * built once here and switched off. Control comes back through the buttons, whose handlers look
 * the manager up again on each tap instead of keeping a pointer.
 */
#include "game/gameplay_scene.h"

#include "engine/engine.h"
#include "engine/render.h"
#include "framework/localization/localization.h"
#include "framework/popups/animation_popup.h"
#include "game/board_card.h"
#include "game/gameplay_widgets.h"
#include "game/gem_fly_view.h"
#include "game/login_gift_view.h"
#include "game/notice_strip.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/drawing_tool/draw_or_delete_tools.h"
#include "puzzle/drawing_tool/tool_templates.h"
#include "puzzle/level_flow/escape_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_flow/level_screen_texts.h"
#include "puzzle/level_flow/pulse_animation.h"
#include "puzzle/level_goals/hint_point_template.h"
#include "puzzle/tutorial/tutorial_hand.h"
#include "services/ads/ads_manager.h"

namespace game {

using framework::tr;

using namespace game::ui;
using engine::GameObject;

namespace {

// For pictures in the world, sized in world units, as opposed to the Rect and Image pairs of the
// canvas. A higher order is drawn in front: the card at -10 lies behind the success star at 12.
// Without a parent the object goes to the root of the scene.
GameObject* Sprite(const char* name, const std::string& sprite, glm::vec4 c, glm::vec2 size, int order,
                   GameObject* parent = nullptr) {
  GameObject* g = engine::create_object(name, parent);
  auto* s = g->add_component<engine::SpriteRenderer>();
  s->sprite = sprite;
  s->color = c;
  s->size = size;
  s->sorting_order = order;
  return g;
}

// Everything here lives in world space under the main camera and does not depend on the canvas.
// The manager must already exist, since it receives the level parent, tools, hint template,
// success star and tutorial hand.
void BuildWorld(puzzle::GamePlayManager& gpm) {
  GameObject* cam = engine::create_object("Main Camera");
  cam->tag = "MainCamera";
  // Ten units back from the plane z = 0 where the card lies. The camera is orthographic, so this
  // distance does not change how large things look.
  cam->transform().set_position({0, 0, -10});
  auto* camera = cam->add_component<engine::Camera>();
  camera->orthographic_size = kBoardOrthographicSize;
  camera->background = colour::Paper;

  // The drawing card the pictures sit on; rub marks share its colour.
  GameObject* board = Sprite("Board", "rounded", colour::Card, {5.3f, 6.5f}, -10);
  // Centred slightly below the origin: being 6.5 tall, the card reaches from y = -3.4 to y = 3.1.
  board->transform().set_position({0, -0.15f, 0});
  // The same size as given to the sprite above; the two have to be changed together.
  board->add_component<BoardCard>()->fullSize = {5.3f, 6.5f};

  GameObject* level = engine::create_object("Level");
  gpm.parentLevel = level;

  GameObject* tools = engine::create_object("DrawOrDeleteTools");
  auto* tool = tools->add_component<puzzle::DrawOrDeleteTools>();
  // The line and the eraser are handed over as templates. The pointer follower and the pen below
  // are instantiated here, so renaming or hiding them changes the scene's own copy and leaves the
  // template as it was.
  tool->lineTemplate = puzzle::LineTemplate();
  tool->eraserFollow = puzzle::EraserTemplate();
  GameObject* follower = engine::instantiate(*puzzle::PointerTemplate());
  follower->name = "postMouse";
  tool->postMouse = follower;
  GameObject* pen = engine::instantiate(*puzzle::PenTemplate());
  pen->name = "Pen";
  pen->set_active(false);
  tool->Pen = pen;
  gpm.drawOrDeleteTools = tool;

  gpm.hintObject = puzzle::HintPointTemplate();

  GameObject* icon = Sprite("iconSuccess", "star", colour::Gold, {0.9f, 0.9f}, 12);
  icon->set_active(false);
  gpm.iconSuccess = icon;

  gpm.tutorial = puzzle::BuildTutorialHand();
}

// The parent decides how a piece reacts to an advert banner: children of `bottom` move up with the
// row, while children of `canvas` stay where they are. A new button at the lower edge therefore
// belongs under `bottom`.
void BuildHud(GameObject* canvas, GameObject* bottom, puzzle::GamePlayManager& gpm) {
  // Top row: settings and level list on the left, gems on the right.
  Button(canvas, "BtnSetting", kTopLeft, {40, -48}, {130, 130}, colour::Teal, "\u2699", 72,
         [] { puzzle::GamePlayManager::Existing()->ClickButtonSetting(); }, "circle");
  Button(canvas, "BtnSelectLevel", kTopLeft, {190, -48}, {130, 130}, colour::Violet, "\u2630", 64,
         [] { puzzle::GamePlayManager::Existing()->ClickButtonSelectLevel(); }, "circle");

  // Put together by hand instead of with Button, because it needs an icon on the left and a number
  // on the right rather than one centred caption.
  GameObject* gem = Rect(canvas, "BtnGem", kTopRight, {-40, -58}, {280, 110});
  Image(gem, "rounded", colour::White, 55.0f);
  gem->add_component<engine::UIButton>()->add_listener([] { puzzle::GamePlayManager::Existing()->OpenFreeGem(); });
  GameObject* gem_icon = Rect(gem, "Icon", {0, 0.5f}, {18, 0}, {80, 80});
  // With the pivot on its left edge, the offset of 18 is the space between the two left edges.
  // With a centred pivot, the 80 wide icon would stick out by 22.
  gem_icon->get_component<engine::UIRect>()->pivot = {0, 0.5f};
  Image(gem_icon, "gem", colour::Teal, 0.0f, false);
  gpm.txtGem = Text(gem, "TxtGem", "0", 56, colour::Ink, {1, 0.5f}, {-26, 0}, {160, 90}, true);
  // Keeps the last digit in place, so a longer number grows to the left, towards the icon.
  gpm.txtGem->align = engine::TextAlign::Right;
  gpm.btnGem = gem;
  auto* pulse = gem->add_component<GemLabelPulse>();
  pulse->label = gpm.txtGem;
  pulse->icon = gem_icon;

  gpm.textLevel = Text(canvas, "TextLevel", tr("Level_Title") + " 1", 68, colour::Ink, kTop, {0, -70}, {440, 100}, true);
  gpm.textContent = Text(canvas, "TextContent", "", 50, colour::InkSoft, kTop, {0, -215}, {960, 120});

  // Bottom row: pen shop, hint, eraser shop.
  GameObject* pen_btn = Button(bottom, "BtnPen", kBottomLeft, {50, 60}, {200, 200}, colour::Coral, "", 40,
                               [] { puzzle::GamePlayManager::Existing()->ClickShopPen(); });
  // The button's own text is empty; the picture and the caption are separate children. The manager
  // gets the picture as sprPen and can change it without touching the caption.
  GameObject* pen_icon = Rect(pen_btn, "SprPen", kCenter, {0, 16}, {120, 120});
  Image(pen_icon, "pen", colour::White, 0.0f, false);
  Text(pen_btn, "Caption", tr("Button_Pens"), 34, colour::White, kBottom, {0, 10}, {190, 50}, true);
  gpm.sprPen = pen_icon;
  gpm.btnPen = pen_btn;
  GameObject* dot = Rect(pen_btn, "NotiRed", kTopRight, {10, 10}, {50, 50});
  Image(dot, "circle", colour::Red, 0.0f, false);
  dot->set_active(false);
  gpm.notiRed = dot;

  GameObject* era_btn = Button(bottom, "BtnEraser", kBottomRight, {-50, 60}, {200, 200}, colour::Violet, "", 40,
                               [] { puzzle::GamePlayManager::Existing()->ClickShopEraser(); });
  GameObject* era_icon = Rect(era_btn, "SprEraser", kCenter, {0, 16}, {120, 120});
  Image(era_icon, "eraser", colour::White, 0.0f, false);
  Text(era_btn, "Caption", tr("Button_Erasers"), 30, colour::White, kBottom, {0, 12}, {190, 50}, true);
  gpm.sprEraser = era_icon;
  gpm.btnEra = era_btn;

  // Which tool this level uses: the other one is dimmed. They sit above
  // their shop buttons, clear of Next (which shows over the hint's column).
  GameObject* pen_ind = Rect(bottom, "PenImg", kBottomLeft, {105, 275}, {90, 90});
  // Both offsets count from the lower left corner: 105 + 45 = 150 is also the middle of the shop
  // button (50 + 100), and 275 is 15 above its top edge at 260. Both tool pictures start in full
  // white, so the dimming has to come from whoever holds penImg and eraserImg.
  gpm.penImg = Image(pen_ind, "pen", colour::White, 0.0f, false);
  GameObject* era_ind = Rect(bottom, "EraserImg", kBottomRight, {-105, 275}, {90, 90});
  gpm.eraserImg = Image(era_ind, "eraser", colour::White, 0.0f, false);

  GameObject* hint = Button(bottom, "BtnHint", kBottom, {0, 70}, {300, 150}, colour::Gold, tr("Button_Hint"), 60,
                            [] { puzzle::GamePlayManager::Existing()->ClickButtonHint(); });
  // A child of the hint button, so it is hidden and shown together with it.
  GameObject* ad = Rect(hint, "AdTag", kTopRight, {14, 22}, {96, 56});
  Image(ad, "rounded", colour::Ink, 24.0f, false);
  Text(ad, "Text", tr("Badge_Ad"), 32, colour::White, kCenter, {0, 0}, {90, 50}, true);
  gpm.btnHint = hint;
  gpm.animHint = hint->add_component<puzzle::PulseAnimation>();

  // Starts at 300, above the hint's spot, which ends at 70 + 150 = 220. Next can therefore be on
  // screen together with either the hint or the doubling button.
  GameObject* next = Button(bottom, "BtnNext", kBottom, {0, 300}, {480, 170}, colour::Green, tr("Button_Next") + " \u25B6", 72,
                            [] { puzzle::GamePlayManager::Existing()->ClickButtonNext(); });
  next->set_active(false);
  gpm.btnNext = next;
  // Takes the same spot as the hint, at 70 and 150 high but wider, so only one of the two should
  // be active at a time. This one starts hidden.
  GameObject* x2 = Button(bottom, "BtnX2Gem", kBottom, {0, 70}, {480, 150}, colour::Gold, "\u25B6 " + tr("Button_DoubleGems"), 56,
                          [] { puzzle::GamePlayManager::Existing()->ClickX2Gem(); });
  x2->set_active(false);
  gpm.btnX2Gem = x2;

  GameObject* fx = Rect(canvas, "FxWin", kTop, {0, -300}, {900, 200});
  Text(fx, "Text", tr("Win_WellDone"), 96, colour::Green, kCenter, {0, 0}, {900, 140}, true);
  // Stars stand at x = -400, 0 and 400. The middle one is larger, 110 against 80, and 30 lower
  // than its neighbours.
  for (int i = 0; i < 3; ++i) {
    GameObject* star = Rect(fx, "Star" + std::to_string(i), kCenter, {-400.0f + 400.0f * i, i == 1 ? -70.0f : -40.0f},
                            {i == 1 ? 110.0f : 80.0f, i == 1 ? 110.0f : 80.0f});
    Image(star, "star", colour::Gold, 0.0f, false);
  }
  fx->set_active(false);
  gpm.fxWin = fx;

  GameObject* soon = Rect(canvas, "CommingSoon", kCenter, {0, 200}, {860, 200});
  Image(soon, "rounded", colour::Ink, 60.0f, false);
  Text(soon, "Text", tr("Levels_ComingSoon"), 56, colour::White, kCenter, {0, 0}, {820, 160}, true);
  soon->set_active(false);
  gpm.commingSoon = soon;

  // On the board when the level could not be opened; Next stays available.
  GameObject* not_opened = Rect(canvas, "LevelNotOpened", kCenter, {0, 0}, {860, 200});
  Image(not_opened, "rounded", colour::Mist, 60.0f, false);
  // The wording comes from the puzzle code's own function instead of a tr key used here, so it is
  // changed there.
  Text(not_opened, "Text", puzzle::TextLevelNotOpened(), 52, colour::Ink, kCenter, {0, 0}, {820, 160}, true);
  not_opened->set_active(false);
  gpm.levelNotOpened = not_opened;

  // On the board over the picture's top: why a stroke did not fit the shape.
  GameObject* verdict = Rect(canvas, "StrokeVerdict", kCenter, {0, 330}, {760, 130});
  Image(verdict, "rounded", colour::Ink, 50.0f, false);
  // Empty until a stroke is judged. The manager is given the surrounding box, not this label, so
  // the box is what gets switched on and off.
  Text(verdict, "Text", "", 50, colour::White, kCenter, {0, 0}, {720, 110}, true);
  verdict->set_active(false);
  gpm.strokeVerdict = verdict;

  // Tutorial pieces of level 2 that the screen only hides.
  GameObject* bg2 = Fill(canvas, "BGTutLevel2");
  bg2->set_active(false);
  gpm.BGTutLevel2 = bg2;
  // A bare rect with no image, so it draws nothing even when active; it gives the manager an
  // object to hold.
  GameObject* hand2 = Rect(canvas, "HandTutlevel2", kCenter, {0, 0}, {120, 120});
  hand2->set_active(false);
  gpm.HandTutlevel2 = hand2;
}

// A short notice when no rewarded video could be shown: on its own canvas,
// over the popups and boxes that offer videos.
void BuildNoVideoNotice(puzzle::GamePlayManager& gpm) {
  // A separate root object, so hiding a popup or the main canvas does not hide the notice. The
  // sort order of 90 must stay above that of any canvas whose boxes offer a video.
  GameObject* canvas = engine::create_object("NoVideoCanvas");
  canvas->layer = engine::kUILayer;
  canvas->add_component<engine::Canvas>()->sort_order = 90;
  GameObject* notice = Rect(canvas, "NoVideoNotice", kCenter, {0, -420}, {820, 130});
  Image(notice, "rounded", colour::Ink, 50.0f, false);
  Text(notice, "Text", tr("Ads_NoVideo"), 46, colour::White, kCenter, {0, 0}, {780, 110}, true);
  notice->set_active(false);
  gpm.noVideoNotice = notice;
}

}  // namespace

void BuildGamePlayScene(engine::Engine&) {
  // Persistent managers first: the record loads after the catalogues exist.
  progress::GameManager::Instance();
  // The ads manager can outlive one build of this screen. Without this test, building the screen
  // again, as after a language change, would add a second one.
  if (!services::AdsManager::Existing()) {
    GameObject* ads = engine::create_object("AdsManager");
    ads->add_component<services::AdsManager>();
  }
  // These two are created on every build with no such test, unlike the ads manager.
  engine::create_object("AnimationPopup")->add_component<framework::AnimationPopup>();
  engine::create_object("EscapeManager")->add_component<puzzle::EscapeManager>();

  GameObject* canvas_obj = engine::create_object("Canvas");
  canvas_obj->layer = engine::kUILayer;
  canvas_obj->add_component<engine::Canvas>();

  // The controller's node spans the canvas and is drawn last, so flying gems
  // pass over every panel.
  GameObject* controller = engine::create_object("GamePlayManager");
  // Added to an object that is not yet on the canvas; it joins further down, once the buttons and
  // panels are there.
  auto* gpm = controller->add_component<puzzle::GamePlayManager>();

  BuildWorld(*gpm);
  // The bottom row sits above an advert banner's strip; popups stay on the
  // whole canvas so their dimming covers the banner too.
  GameObject* bottom = Fill(canvas_obj, "BottomRow");
  bottom->get_component<engine::UIRect>()->keep_clear_of_insets = true;
  BuildHud(canvas_obj, bottom, *gpm);
  BuildGamePlayPanels(*canvas_obj, *gpm);

  controller->layer = engine::kUILayer;
  // Attached only now, so that it comes after the buttons and panels among the canvas's children.
  // Moving this up would put the flying gems behind them.
  controller->transform().set_parent(canvas_obj, false);
  controller->add_component<engine::UIRect>()->stretch = true;
  // The gems are built under the controller, so its layer, parent and stretched rect have to be
  // set before this call.
  BuildGemFly(*controller, *gpm);
  // This strip and the daily login below get only the canvas, so they are not wired to the manager
  // here. The no-video notice gets only the manager, because it makes its own canvas.
  BuildNoticeStrip(*canvas_obj);
  BuildNoVideoNotice(*gpm);
  BuildDailyLogin(*canvas_obj);
}

}  // namespace game
