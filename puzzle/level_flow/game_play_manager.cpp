/*
 * Runs the game screen: it builds the board for the level named in the player's record, reacts to
 * a win, and moves on through adverts, hints, shops and popups. A change of level is made by
 * writing Level_Last_Play and then running SetupLevel and SetupUILevel again, in that order.
 * Advert callbacks hold a reference that reads as null once the screen is gone, and those that pay
 * for a win also compare the set-up number. The level list, settings, shops, rating and free-gem
 * panels report themselves through SetPopup, so that the back key reaches the matching close
 * method.
 */
#include "puzzle/level_flow/game_play_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/tween.h"
#include "framework/localization/localization.h"
#include "framework/popups/animation_popup.h"
#include "engine/trace.h"
#include "progress/game_manager/game_manager.h"
#include "progress/game_manager/ui_setting_controller.h"
#include "progress/gems_rewards/item_ads_gem.h"
#include "progress/gems_rewards/item_fly.h"
#include "progress/pens_erasers/shop_items.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/drawing_tool/draw_or_delete_tools.h"
#include "puzzle/drawing_tool/tool_pictures.h"
#include "puzzle/imposter/imposter_level.h"
#include "puzzle/level_flow/escape_manager.h"
#include "puzzle/level_flow/level_screen_texts.h"
#include "puzzle/level_flow/pulse_animation.h"
#include "puzzle/level_goals/level_asset.h"
#include "puzzle/level_goals/level_manager.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_control.h"

namespace puzzle {

namespace {

progress::UserData& Record() { return progress::UserDataManager::Instance().GetService(); }

void ButtonSound() { progress::GameManager::Instance().PLaySoundButton(); }

// An unset reference, or one whose object is gone, is passed over, so callers need no null check
// of their own.
void SetActive(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->set_active(on);
}

bool IsShown(const engine::Ref<engine::GameObject>& g) {
  engine::GameObject* o = g.get();
  return o && o->active_self();
}

// The two remote tunables of the level set-up; their defaults when no
// remote configuration component is loaded.
struct RemoteLevels {
  int level_turn_on_wifi = 200;
  int level_imposter = 0;
};
// Read afresh at each level set-up, so values that arrive later in the run take effect from the
// next level.
RemoteLevels Remote() {
  RemoteLevels r;
  if (services::RemoteConfigControl* rc = services::RemoteConfigControl::instance()) {
    r.level_turn_on_wifi = rc->level_turn_on_wifi;
    r.level_imposter = rc->level_imposter;
  }
  return r;
}

void Save(const char* after) {
  progress::UserDataManager::Instance().Save();
  game::Trace::Event("record_saved", {{"after", after}});
}

framework::AnimationPopup& Popups() { return *framework::AnimationPopup::Instance(); }

// What a button that asked for a rewarded video does when none can be shown.
std::function<void()> NoVideo(engine::Ref<GamePlayManager> self) {
  // The lambda keeps a reference instead of a raw pointer because the screen may be destroyed
  // before the advert service calls back.
  return [self] {
    if (GamePlayManager* me = self.get()) me->ShowNoVideoNotice();
  };
}

}  // namespace

engine::UIText* GamePlayManager::GemText() const { return txtGem.get(); }
progress::UIPenColtroller* GamePlayManager::PenList() const { return penController.get(); }
progress::UIEraserColtroller* GamePlayManager::EraserList() const { return eraserController.get(); }

void GamePlayManager::awake() {
  Register(this);
  progress::GamePlayScreen::SetCurrent(this);
  listPool.clear();
}

namespace {
// The level state carried over a rebuild of the screen.
struct KeptLevelState {
  bool set = false;
  int level = 0;
  std::string asset;
  bool won = false;
  bool watchHint = false;
};
}  // namespace

// The order matters: SetupLevel fills currentAsset_, which SetupUILevel reads to decide on the
// hint button and the ticker. SetupUILevel also clears show_win, so RestoreKeptState has to come
// last to set it again.
void GamePlayManager::start() {
  SetupLevel();
  SetupUILevel();
  RestoreKeptState();
}

// The state goes into the engine's store because this object does not outlive the rebuild. The
// screen built next picks it up in RestoreKeptState.
void GamePlayManager::KeepStateForReload() const {
  KeptLevelState& k = engine::Engine::current().store().get<KeptLevelState>();
  k = {true, currentLevel, currentAsset_, show_win, Watch_Hint};
}

void GamePlayManager::RestoreKeptState() {
  KeptLevelState& slot = engine::Engine::current().store().get<KeptLevelState>();
  if (!slot.set) return;
  // Copied and cleared before the checks below, so the kept state is used up by one start, even
  // when it turns out to belong to another level.
  const KeptLevelState kept = slot;
  slot = {};
  // Only for the same level: a record changed in between sets up another.
  if (kept.level != currentLevel || kept.asset != currentAsset_ || currentAsset_.empty()) return;
  engine::GameObject* parent = parentLevel.get();
  LevelManager* lm = parent ? parent->get_component_in_children<LevelManager>(true) : nullptr;
  Watch_Hint = kept.watchHint;
  game::Trace::Event("level_kept", {{"level", currentLevel}, {"won", kept.won}});
  if (!kept.won) {
    // The hint was already paid for with an advert, so it is given again without a new one.
    if (kept.watchHint) invoke("ShowHintSuccess", 0.1f, [this] { ShowHintSuccess(); });
    return;
  }
  // Won already: the solved picture, the win effects and Next, without a
  // second win (no sound, no save, no rate request).
  show_win = true;
  if (lm) lm->startSolved = true;
  if (ticker_) stop_routine(ticker_);
  ticker_ = 0;
  SetActive(tutorial, false);
  SetActive(fxWin, true);
  SetActive(btnHint, false);
  if (PulseAnimation* p = animHint.get()) p->Stop();
  if (engine::GameObject* icon = iconSuccess.get())
    if (lm && lm->iconSuccess) {
      icon->transform().set_position(lm->iconSuccess->transform().position());
      icon->set_active(true);
    }
  // Called directly, without the delay WinLevel uses, since the player has already seen the win.
  ShowButtonNext();
}

void GamePlayManager::SetPopup(CurrentPopup popup) { EscapeManager::Instance()->ChangeCurrentPopup(popup); }

void GamePlayManager::Shown(const GO& g, bool on, const char* popup_name) {
  engine::GameObject* o = g.get();
  if (!o) return;
  // The event is recorded when the visible state really changes, so closing a panel that is
  // already closed leaves no trace. A null popup_name turns recording off.
  const bool was = o->active_self();
  o->set_active(on);
  if (popup_name && was != on) game::Trace::Event("popup", {{"name", popup_name}, {"open", on}});
}

// ---- level set-up ----

void GamePlayManager::SetupLevel() {
  progress::UserData& d = Record();
  progress::GameManager& gm = progress::GameManager::Instance();
  currentLevel = d.Level_Last_Play;
  // The upper limit is applied first and the lower one last, so the result is at least 1 even if
  // maxLevel were 0. A record of 101 with 100 levels gives 100.
  if (currentLevel > gm.maxLevel) currentLevel = gm.maxLevel;
  // A damaged record must not send the screen to a level before the first.
  if (currentLevel < 1) currentLevel = 1;
  if (engine::UIText* t = textLevel.get()) t->text = TextLevelNumber(currentLevel);
  // Steps still pending for the previous level must not land on this one.
  cancel_invoke("ShowHintSuccess");
  cancel_invoke("ShowButtonNext");
  if (PulseAnimation* p = animHint.get()) p->Stop();
  SetActive(btnNext, false);
  SetActive(btnX2Gem, false);
  SetActive(fxWin, false);
  SetActive(iconSuccess, false);
  SetActive(levelNotOpened, false);
  SetActive(strokeVerdict, false);
  levelFailed_ = false;
  nextTaken_ = false;
  // Numbers this board. Callbacks that captured an earlier number find a mismatch and do nothing,
  // which keeps a late advert from paying or moving on twice.
  ++setups_;
  if (engine::GameObject* parent = parentLevel.get()) {
    for (int i = 0; i < parent->transform().child_count(); ++i)
      if (engine::Transform* c = parent->transform().child(i)) engine::destroy(&c->game_object());
  }
  // Emptied before the connection check and the load, so it stays empty if either stops the
  // set-up. SetupUILevel, ClickButtonHint and RestoreKeptState read an empty name as no level on
  // the board.
  currentAsset_.clear();

  const RemoteLevels remote = Remote();
  // With the default of 200, level 199 opens offline and level 200 needs a connection; 0 turns the
  // check off. The early return leaves levelFailed_ false and Next hidden, so the way on is the
  // popup, whose button leads to the level list.
  if (remote.level_turn_on_wifi != 0 && currentLevel >= remote.level_turn_on_wifi &&
      !engine::app().internet_reachable()) {
    Shown(popupNotIternet, true, "no_internet");
    game::Trace::Event("level_setup", {{"level", currentLevel}, {"asset", ""}, {"gated", "no_internet"}});
    return;
  }

  const std::string asset = LevelAssetFor(currentLevel, remote.level_imposter);
  engine::GameObject* tmpl = LoadLevelAsset(asset);
  // Imposter levels are ordinary levels too: their own task and tool, not
  // those of the level shown before. The level file names the key of its
  // task text; the player reads it in their language.
  LevelManager* data = tmpl ? tmpl->get_component<LevelManager>() : nullptr;
  if (engine::UIText* t = textContent.get()) t->text = data ? framework::tr(data->Description) : std::string();
  if (data) {
    // The tool this level does not use is tinted black at about 39 percent opacity (99 of 255),
    // while the other keeps its own colours. A level of another type leaves both tints as they
    // were.
    const glm::vec4 opaque(1.0f), dark(0.0f, 0.0f, 0.0f, 99.0f / 255.0f);
    engine::UIImage* pen = penImg.get();
    engine::UIImage* eraser = eraserImg.get();
    if (data->typeLevel == TypeLevel::Draw) {
      if (pen) pen->color = opaque;
      if (eraser) eraser->color = dark;
    } else if (data->typeLevel == TypeLevel::Delete) {
      if (pen) pen->color = dark;
      if (eraser) eraser->color = opaque;
    }
  }
  if (tmpl) {
    engine::GameObject* level = engine::instantiate(*tmpl, parentLevel.get());
    const float s = gm.ratioScale;
    level->transform().set_local_scale({s, s, 1.0f});
    currentAsset_ = asset;
    // The character is attached to the parent and not to the level object, so the ratioScale set
    // on the level above does not resize it.
    if (IsImposterAsset(asset)) AttachImposter(*parentLevel, asset);
    if (DrawOrDeleteTools* tool = drawOrDeleteTools.get()) tool->SetContro();
    LevelManager* lm = level->get_component<LevelManager>();
    game::Trace::Event("level_setup", {{"level", currentLevel},
                                       {"asset", asset},
                                       {"type", lm ? std::string(ToString(lm->typeLevel)) : std::string("none")}});
  } else {
    // The player sees why the board is empty and can move on with Next.
    levelFailed_ = true;
    SetActive(levelNotOpened, true);
    SetActive(btnNext, true);
    game::Trace::Event("level_setup", {{"level", currentLevel}, {"asset", asset}, {"loaded", false}});
  }
  Watch_Hint = false;
}

// Resets the counters, buttons and labels around the board. It must follow SetupLevel, because an
// empty currentAsset_ hides the hint button and ends the method before the ticker starts.
void GamePlayManager::SetupUILevel() {
  show_win = false;
  SetActive(tutorial, false);
  SetActive(HandTutlevel2, false);
  timeInPlayLevel = 0;
  // A ticker left from the previous level would add to the same counter, and the hint would begin
  // to pulse too early.
  if (ticker_) stop_routine(ticker_);
  ticker_ = 0;
  // Without a level on the board a hint (and its advert) would give nothing.
  const bool level_on_board = !currentAsset_.empty();
  SetActive(btnHint, level_on_board);
  const int gems = Record().Gem;
  if (engine::UIText* t = txtGem.get()) t->text = std::to_string(gems);
  // This switches the mark on but not off; opening the pen or the eraser shop clears it.
  if (gems >= 100) SetActive(notiRed, true);
  // The tool buttons and indicators show the chosen pen and eraser from the start.
  ChangePen(SelectedPenIndex());
  ChangeEraser(SelectedEraserIndex());
  if (!level_on_board) return;
  // The screen is passed as a parameter, not captured: a coroutine copies its parameters into its
  // own frame, while captures live in the lambda object, a temporary that is gone after this
  // statement. A capture would dangle at the first resume.
  ticker_ = start_routine([](GamePlayManager* self) -> engine::Routine {
    while (true) {
      co_await engine::wait_seconds(1.0f);
      self->timeInPlayLevel += 1;
      if (self->timeInPlayLevel >= 3) break;
    }
    // The routine is about to end, so its handle is dropped first; otherwise a later set-up or
    // restore would try to stop a finished routine.
    self->ticker_ = 0;
    // Three seconds into the level the hint button starts to pulse, provided a rewarded video is
    // ready to pay for the hint and the level has not been won meanwhile.
    if (services::AdsManager::instance().CheckAdsReward() && !self->show_win)
      if (PulseAnimation* p = self->animHint.get()) p->Play();
  }(this));
}

// ---- winning and moving on ----

void GamePlayManager::WinLevel(float timeDelay) {
  // ClickButtonNext and ClickX2Gem refuse to act on a played level without this flag, and the
  // ticker reads it to leave the hint button still.
  show_win = true;
  progress::GameManager::Instance().PlaySoundWin();
  SetActive(tutorial, false);
  SetActive(fxWin, true);
  SetActive(btnHint, false);
  if (PulseAnimation* p = animHint.get()) p->Stop();
  if (engine::GameObject* icon = iconSuccess.get()) {
    LevelManager* lm = LevelManager::Current();
    if (lm && lm->iconSuccess) {
      icon->transform().set_position(lm->iconSuccess->transform().position());
      icon->set_active(true);
      // The normal size is kept as the target before the icon is shrunk. An icon of scale 1 starts
      // at 0.2 and grows back to 1 in 0.35 seconds, with OutBack carrying it slightly past the
      // target on the way.
      const glm::vec3 rest = icon->transform().local_scale();
      icon->transform().set_local_scale(rest * 0.2f);
      engine::tween::scale(*icon, rest, 0.35f).set_ease(engine::Ease::OutBack);
    }
  }
  // The delayed call goes by name so that SetupLevel can cancel it if the level changes before the
  // delay ends.
  invoke("ShowButtonNext", timeDelay, [this] { ShowButtonNext(); });
  progress::UserData& d = Record();
  game::Trace::Event("level_won", {{"level", currentLevel}, {"asset", currentAsset_}});
  engine::log_info(engine::cat("Level ", currentLevel, " won"));
  // Winning level 5 with Level_Unlock at 5 raises it to 6 and saves. Replaying level 3 afterwards
  // leaves the record as it is and skips the save.
  if (currentLevel >= d.Level_Unlock) {
    d.Level_Unlock = currentLevel + 1;
    Save("first_win");
  }
  // The request appears on the levels listed in Level_Rate and stops once five stars are on
  // record.
  if (std::find(Level_Rate.begin(), Level_Rate.end(), currentLevel) != Level_Rate.end() && d.StarRateGame <= 4)
    ShowPopRateUs();
  if (currentLevel == 90 && engine::prefs().get_int("Feature_selected_Completed_Level_90", 0) == 0)
    engine::prefs().set_int("Feature_selected_Completed_Level_90", 1);
}

// Whether a rewarded video is ready is asked at this moment, after the delay, so the doubling
// button is not offered when there is nothing to play.
void GamePlayManager::ShowButtonNext() {
  SetActive(btnNext, true);
  if (services::AdsManager::instance().CheckAdsReward()) SetActive(btnX2Gem, true);
}

void GamePlayManager::ShowComingSoon() {
  SetActive(commingSoon, true);
  invoke("HideComingSoon", 3.0f, [this] { SetActive(commingSoon, false); });
}

void GamePlayManager::TakeNextLevel(uint64_t setup, int gems, const char* how) {
  // One move per win: a second press, or an advert that closes after the
  // screen has moved on, finds another set-up on screen and does nothing.
  if (setup != setups_) return;
  // The record is written first because SetupLevel takes the level to build from it. From level 7
  // it stores 8. The old gem count is kept aside since AddGems changes the record and the label
  // has to count up from the earlier number.
  progress::UserData& d = Record();
  d.Level_Last_Play = currentLevel + 1;
  const int old = d.Gem;
  progress::AddGems(d, gems);
  game::Trace::Event(how, {{"from", currentLevel}, {"to", d.Level_Last_Play}, {"gems", gems}});
  if (engine::UIText* t = txtGem.get()) AnimateNum(old, d.Gem, *t, 0.5f);
  // The starting point is taken from the Next button before SetupLevel hides it.
  if (engine::GameObject* next = btnNext.get()) CreatFlyGem(progress::ItemFly::UIPoint(*next));
  SetupLevel();
  SetupUILevel();
  // One save covers both the new level and the gems.
  Save(how);
}

void GamePlayManager::SkipUnopenedLevel() {
  progress::UserData& d = Record();
  game::Trace::Event("next", {{"from", currentLevel}, {"to", currentLevel + 1}, {"gems", 0}, {"skipped", true}});
  // Passing a level that cannot be opened unlocks the next one, so the list
  // still reaches the level now played.
  if (currentLevel >= d.Level_Unlock) d.Level_Unlock = currentLevel + 1;
  d.Level_Last_Play = currentLevel + 1;
  SetupLevel();
  SetupUILevel();
  Save("next");
}

void GamePlayManager::ClickButtonNext() {
  ButtonSound();
  // Two cases allow a move: a level that was won, and one that could not be loaded, where
  // SetupLevel shows Next without a win.
  if (!show_win && !levelFailed_) return;  // nothing to move on from yet
  // Tested before nextTaken_ is set, so on the last level the notice can be called up again and
  // the single move is not used up.
  if (currentLevel >= progress::GameManager::Instance().maxLevel) {
    ShowComingSoon();
    return;
  }
  if (nextTaken_) return;
  // Set before the advert is requested, so a second press while it is showing cannot ask for
  // another. SetupLevel clears it for the next board.
  nextTaken_ = true;
  if (levelFailed_) {
    // Nothing was played: no advert, no gems.
    SkipUnopenedLevel();
    return;
  }
  engine::Ref<GamePlayManager> self(this);
  const uint64_t setup = setups_;
  services::AdsManager::instance().ShowAdUnit(
      [self, setup] {
        if (GamePlayManager* me = self.get()) me->TakeNextLevel(setup, 10, "next");
      },
      "next_level", false);
}

void GamePlayManager::ClickX2Gem() {
  ButtonSound();
  // Unlike in ClickButtonNext, the move is not claimed here but in the reward callback. A player
  // who gets no reward can still press Next, so the callback has to test nextTaken_ and the set-up
  // number again.
  if (!show_win || nextTaken_) return;
  engine::Ref<GamePlayManager> self(this);
  const uint64_t setup = setups_;
  services::AdsManager::instance().ShowRewardVideo(
      [self, setup] {
        GamePlayManager* me = self.get();
        if (!me || me->nextTaken_ || me->setups_ != setup) return;
        if (me->currentLevel < progress::GameManager::Instance().maxLevel) {
          me->nextTaken_ = true;
          me->TakeNextLevel(setup, 20, "doubled_reward");
        } else {
          me->ShowComingSoon();
        }
      },
      "ads_x2_gem", NoVideo(self));
}

// ---- hints and tutorial ----

void GamePlayManager::ClickButtonHint() {
  ButtonSound();
  if (currentAsset_.empty()) return;  // no level: the advert would give nothing
  engine::Ref<GamePlayManager> self(this);
  services::AdsManager::instance().ShowRewardVideo(
      [self] {
        if (GamePlayManager* me = self.get()) {
          me->ShowHintSuccess();
          // KeepStateForReload carries this flag over a rebuild of the screen, so that the hint
          // can be shown again there.
          me->Watch_Hint = true;
        }
      },
      "ads_hint", NoVideo(self));
}

void GamePlayManager::ShowHintSuccess() {
  // The button goes once the hint is out, so the player is not asked to watch a second advert for
  // the same hint.
  SetActive(btnHint, false);
  if (LevelManager* lm = LevelManager::Current()) lm->ShowHint();
}

// Gives the hint free of charge the first time each of levels 1 to 3 is played, and returns true
// when it did. The pointer picks the record flag of the current level; setting it makes the next
// call for that level return false.
bool GamePlayManager::CheckShowTutorial() {
  progress::UserData& d = Record();
  bool* flag = nullptr;
  if (currentLevel == 1 && !d.End_Tut_Level1) flag = &d.End_Tut_Level1;
  if (currentLevel == 2 && !d.End_Tut_Level2) flag = &d.End_Tut_Level2;
  if (currentLevel == 3 && !d.End_Tut_Level3) flag = &d.End_Tut_Level3;
  if (!flag) return false;
  *flag = true;
  invoke("ShowHintSuccess", 0.1f, [this] { ShowHintSuccess(); });
  if (currentLevel == 1) SetActive(tutorial, true);
  return true;
}

// ---- pens and erasers ----

void GamePlayManager::ChangePen(int index) {
  progress::GameManager& gm = progress::GameManager::Instance();
  // An index outside the list leaves the current pictures in place.
  if (index < 0 || index >= static_cast<int>(gm.ListBasePen.size())) return;
  // The button and the tool indicator show the pen's own picture, as the board does.
  if (engine::GameObject* g = sprPen.get())
    if (auto* img = g->get_component<engine::UIImage>()) {
      img->sprite = PenPicture(index);
      img->color = glm::vec4(1.0f);
    }
  // Only the sprite is replaced. The indicator's colour belongs to SetupLevel, which may have
  // dimmed it for this level.
  if (engine::UIImage* ind = penImg.get()) ind->sprite = PenPicture(index);
}

void GamePlayManager::ChangeEraser(int index) {
  progress::GameManager& gm = progress::GameManager::Instance();
  if (index < 0 || index >= static_cast<int>(gm.ListBaseEraser.size())) return;
  if (engine::GameObject* g = sprEraser.get())
    if (auto* img = g->get_component<engine::UIImage>()) img->sprite = EraserPicture(index);
  if (engine::UIImage* ind = eraserImg.get()) ind->sprite = EraserPicture(index);
}

// ---- panels ----

void GamePlayManager::ClickButtonSelectLevel() {
  ButtonSound();
  SetPopup(CurrentPopup::SelectLevel);
  Shown(levelController, true, "level_list");
}

void GamePlayManager::ClickButtonCloseSelectLevel() {
  ButtonSound();
  SetPopup(CurrentPopup::None);
  Shown(levelController, false, "level_list");
}

void GamePlayManager::ClickLevel(int level) {
  if (level > Record().Level_Unlock) return;  // locked: silently ignored
  ButtonSound();
  engine::Ref<GamePlayManager> self(this);
  // The choice is recorded in the callback, so until then the list stays open and the record keeps
  // the old level.
  services::AdsManager::instance().ShowAdUnit(
      [self, level] {
        GamePlayManager* me = self.get();
        if (!me) return;
        Record().Level_Last_Play = level;
        game::Trace::Event("level_picked", {{"level", level}});
        me->ClickButtonCloseSelectLevel();
        me->SetupLevel();
        me->SetupUILevel();
      },
      "select_level", false);
}

void GamePlayManager::ClickShopPen() {
  ButtonSound();
  SetActive(notiRed, false);
  // Both indicators are hidden whichever shop opens, which lets the two close methods share
  // EnableTypeLevel to bring them back.
  if (engine::UIImage* p = penImg.get()) p->game_object().set_active(false);
  if (engine::UIImage* e = eraserImg.get()) e->game_object().set_active(false);
  SetPopup(CurrentPopup::PopupSelectPen);
  if (progress::UIPenColtroller* c = penController.get()) Shown(GO(&c->game_object()), true, "pen_shop");
}

void GamePlayManager::CloseShopPen() {
  ButtonSound();
  SetPopup(CurrentPopup::None);
  if (progress::UIPenColtroller* c = penController.get()) Shown(GO(&c->game_object()), false, "pen_shop");
  // However the shop closes (its button or the back key), the indicators come back.
  EnableTypeLevel();
}

void GamePlayManager::ClickShopEraser() {
  ButtonSound();
  SetActive(notiRed, false);
  if (engine::UIImage* p = penImg.get()) p->game_object().set_active(false);
  if (engine::UIImage* e = eraserImg.get()) e->game_object().set_active(false);
  SetPopup(CurrentPopup::PopupSelectEraser);
  if (progress::UIEraserColtroller* c = eraserController.get()) Shown(GO(&c->game_object()), true, "eraser_shop");
}

void GamePlayManager::CloseShopEraser() {
  ButtonSound();
  SetPopup(CurrentPopup::None);
  if (progress::UIEraserColtroller* c = eraserController.get()) Shown(GO(&c->game_object()), false, "eraser_shop");
  EnableTypeLevel();
}

// Shows both indicators regardless of the level's type. The difference between the usable and the
// dimmed tool lies in their colours, which this leaves alone.
void GamePlayManager::EnableTypeLevel() {
  if (engine::UIImage* p = penImg.get()) p->game_object().set_active(true);
  if (engine::UIImage* e = eraserImg.get()) e->game_object().set_active(true);
}

void GamePlayManager::ClickButtonSetting() {
  ButtonSound();
  SetPopup(CurrentPopup::Setting);
  if (progress::UISettingController* s = settingController.get()) Shown(GO(&s->game_object()), true, "settings");
}

void GamePlayManager::ClickButtonCloseSetting() {
  ButtonSound();
  bool pen_shop = false;
  if (progress::UIPenColtroller* c = penController.get()) pen_shop = c->game_object().active_self();
  // Settings may have been opened over the level list or the pen shop. The popup value goes back
  // to the one still shown, because with None the next back key would ask to quit on top of it.
  if (IsShown(levelController)) {
    SetPopup(CurrentPopup::SelectLevel);
  } else if (pen_shop) {
    SetPopup(CurrentPopup::PopupSelectPen);
  } else {
    SetPopup(CurrentPopup::None);
  }
  if (progress::UISettingController* s = settingController.get()) Shown(GO(&s->game_object()), false, "settings");
}

void GamePlayManager::ClickNoInernet() {
  // The connection check in SetupLevel left the board empty, so the player is taken to the list to
  // choose a level that opens offline.
  Shown(popupNotIternet, false, "no_internet");
  ClickButtonSelectLevel();
}

// ---- rate request ----

void GamePlayManager::ShowPopRateUs() {
  SetPopup(CurrentPopup::PopupRate);
  // Cleared for this showing; ClosePopRate sets it, and the timed close in Rate_Star reads it.
  closeRate = false;
  Shown(popupRate, true, "rate");
  if (engine::GameObject* panel = contentPopRate.get()) Popups().ShowPopup(*panel, framework::TypePopup::Scale, 0.25f);
  SetActive(Rate, true);
  SetActive(Rate_success, false);
  for (auto& star : _Star)
    if (engine::UIImage* img = star.get()) {
      img->sprite = starOff.sprite;
      img->color = starOff.color;
    }
}

// The index is the number of stars, counted from 1, while the loop counts from 0: index 3 lights
// entries 0, 1 and 2. Five stars also open the store page.
void GamePlayManager::Rate_Star(int index) {
  ButtonSound();
  Record().StarRateGame = index;
  for (size_t i = 0; i < _Star.size(); ++i)
    if (engine::UIImage* img = _Star[i].get()) {
      const SpriteLook& look = static_cast<int>(i) < index ? starOn : starOff;
      img->sprite = look.sprite;
      img->color = look.color;
    }
  if (index > 4) {
    // The store page of this app, addressed by the app's package identifier.
    const std::string url = engine::settings().get_string("store.page_prefix", "https://store.example/apps/details?id=") +
                            engine::settings().get_string("build.package_name", "org.inkride.game");
    engine::app().open_url(url);
  }
  // The thanks appear after one second and the popup closes half a second later. If the player
  // closes it in between, closeRate is true and the close with its sound does not run again.
  invoke("RateThanks", 1.0f, [this] {
    SetActive(Rate, false);
    SetActive(Rate_success, true);
    invoke("RateClose", 0.5f, [this] {
      if (!closeRate) ClosePopRate();
    });
  });
}

void GamePlayManager::ClosePopRate() {
  ButtonSound();
  SetPopup(CurrentPopup::None);
  closeRate = true;
  if (engine::GameObject* panel = contentPopRate.get()) Popups().HidePopup(*panel, framework::TypePopup::Scale, 0.25f);
  // The popup object is switched off after 0.3 seconds, just beyond the 0.25 seconds of the hide
  // animation; switching it off at once would cut the animation short.
  invoke("HideRate", 0.3f, [this] { Shown(popupRate, false, "rate"); });
}

// ---- quit request ----

void GamePlayManager::OpenPopupQuit() {
  // The quit request does not register with SetPopup, so a back key pressed while it is open
  // arrives here again. This check keeps the animation and the event from repeating.
  if (IsShown(popupQuit)) return;
  Shown(popupQuit, true, "quit");
  if (engine::GameObject* panel = contentPopQuit.get()) Popups().ShowPopup(*panel, framework::TypePopup::Scale, 0.25f);
}

void GamePlayManager::ClosePopupQuit() {
  ButtonSound();
  if (engine::GameObject* panel = contentPopQuit.get()) Popups().HidePopup(*panel, framework::TypePopup::Scale, 0.25f);
  invoke("HideQuit", 0.25f, [this] { Shown(popupQuit, false, "quit"); });
}

void GamePlayManager::QuitGame() {
  ButtonSound();
  engine::app().quit();
}

// ---- free gems ----

void GamePlayManager::RefreshFreeGemSlots() {
  // At most seven slots are refreshed, and an empty entry in the list is skipped.
  for (size_t i = 0; i < listItemAdsGems.size() && i < 7; ++i)
    if (progress::itemAdsGem* slot = listItemAdsGems[i].get()) slot->Init();
}

void GamePlayManager::ShowFreeGem() {
  SetPopup(CurrentPopup::PopupFreeGem);
  Shown(popupFreeGem, true, "free_gem");
  RefreshFreeGemSlots();
}

void GamePlayManager::OpenFreeGem() {
  SetPopup(CurrentPopup::PopupFreeGem);
  RefreshFreeGemSlots();
  Shown(popupFreeGem, true, "free_gem");
}

void GamePlayManager::CloseFreeGem() {
  // The back key must not stay on a popup that is gone.
  if (EscapeManager* esc = EscapeManager::Existing(); esc && esc->currentPopup == CurrentPopup::PopupFreeGem)
    SetPopup(CurrentPopup::None);
  Shown(popupFreeGem, false, "free_gem");
}

void GamePlayManager::GrantFreeGem(bool fromButton) {
  // When the reward comes from the button, the popup is brought up so that the mark on the paid
  // slot can be seen.
  if (fromButton) Shown(popupFreeGem, true, "free_gem");
  // The popup's buttons pay the slot that is due, as the slot's own button
  // does: the marks always show what was paid.
  const int due = progress::itemAdsGem::DueSlot();
  // The due slot counts from 0, so 2 picks the third entry, and the warning below adds 1 to report
  // it as slot 3. An index past the end of the list, or an entry whose object is gone, gives null
  // and pays nothing.
  progress::itemAdsGem* slot = due < static_cast<int>(listItemAdsGems.size()) ? listItemAdsGems[static_cast<size_t>(due)].get()
                                                                     : nullptr;
  if (!slot) {
    engine::log_warning(engine::cat("Free gems: the screen has no slot ", due + 1, "; the reward pays nothing"));
    return;
  }
  slot->Pay();
}

void GamePlayManager::ViewAdsFreeGem() {
  engine::Ref<GamePlayManager> self(this);
  services::AdsManager::instance().ShowRewardVideo(
      [self] {
        if (GamePlayManager* me = self.get()) me->GrantFreeGem(false);
      },
      "ads_free_gem", NoVideo(self));
}

void GamePlayManager::ClickBtnFreeGem() {
  engine::Ref<GamePlayManager> self(this);
  services::AdsManager::instance().ShowRewardVideo(
      [self] {
        if (GamePlayManager* me = self.get()) me->GrantFreeGem(true);
      },
      "ads_free_gem", NoVideo(self));
}

// ---- social page ----

bool GamePlayManager::checkPackageAppIsPresent(const std::string& package) {
  // The desktop has no installed-package list; the setting names what a
  // platform port reports as installed (comma separated).
  const std::string installed = engine::settings().get_string("social.installed_packages", "");
  // Walks the list one item at a time. For "a,b" the first pass tests "a" and moves start to 2;
  // the second finds no comma, tests "b" and ends. Items must match whole and spaces are not
  // trimmed, so "a, b" does not report "b". An empty setting yields one empty item and the answer
  // false.
  size_t start = 0;
  while (start <= installed.size()) {
    const size_t comma = installed.find(',', start);
    const std::string item = installed.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!item.empty() && item == package) return true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return false;
}

void GamePlayManager::LikeFanPage() {
  engine::Settings& s = engine::settings();
  const std::string package = s.get_string("social.app_package", "social.app");
  const std::string url = checkPackageAppIsPresent(package)
                              ? s.get_string("social.page_app_url", "https://inkride.example/community/app")
                              : s.get_string("social.page_url", "https://inkride.example/community");
  engine::app().open_url(url);
}

// ---- flying gems, pool, counting label ----

void GamePlayManager::CreatFlyGem(glm::vec3 StartPos) {
  engine::GameObject* target = btnGem.get();
  // Without a gem button the gems fly to where they started, so the call stays harmless on a
  // screen that lacks one.
  const glm::vec3 end = target ? progress::ItemFly::UIPoint(*target) : StartPos;
  for (int i = 0; i < 6; ++i) CreateItemFly(StartPos, end, false, glm::vec3(0.0f));
}

void GamePlayManager::CreateItemFly(glm::vec3 trs1, glm::vec3 trs2, bool iswait, glm::vec3 sc) {
  progress::ItemFly* tmpl = GemFly.get();
  if (!tmpl) return;
  engine::GameObject* obj = Pool(tmpl->game_object(), game_object());
  // A scale of zero asks for the default of 0.7; CreatFlyGem passes it that way.
  if (sc == glm::vec3(0.0f)) sc = glm::vec3(0.7f);
  if (progress::ItemFly* item = obj->get_component<progress::ItemFly>()) item->Init(trs1, trs2, iswait, sc);
}

// Hands out an idle object with the template's name, the one waiting longest first, and makes a
// new copy when none is left. Taken objects leave the list and come back through DePool.
engine::GameObject* GamePlayManager::Pool(const engine::GameObject& obj, engine::GameObject& trs) {
  auto it = listPool.find(obj.name);
  if (it != listPool.end()) {
    auto& list = it->second;
    while (!list.empty()) {
      engine::GameObject* g = list.front().get();
      // Removed before the null test, so references to destroyed objects are cleared out as the
      // search goes on.
      list.erase(list.begin());
      if (!g) continue;  // destroyed while idle
      g->transform().set_parent(&trs, false);
      g->set_active(true);
      return g;
    }
  }
  engine::GameObject* g = engine::instantiate(obj, &trs);
  // DePool files objects by name, so a copy must bear the template's name exactly or it would not
  // be found again. Users must not rename it while it is out.
  g->name = obj.name;
  g->set_active(true);
  return g;
}

void GamePlayManager::DePool(engine::GameObject& obj) {
  // An inactive object counts as returned already. Adding it twice would let Pool give the same
  // object to two users.
  if (!obj.active_self()) return;
  listPool[obj.name].push_back(&obj);
  obj.set_active(false);
}

void GamePlayManager::ShowNoVideoNotice() {
  engine::GameObject* notice = noVideoNotice.get();
  game::Trace::Event("no_video", {{"level", currentLevel}});
  if (!notice) return;
  // The text is looked up at each showing, so it follows a change of language.
  for (engine::UIText* t : notice->get_components_in_children<engine::UIText>(true))
    t->text = framework::tr("Ads_NoVideo");
  notice->set_active(true);
  // update counts this down and hides the notice; a further call while it is visible starts the
  // full time again.
  noVideoLeft_ = kNoVideoSeconds;
}

void GamePlayManager::update() {
  if (noVideoLeft_ <= 0) return;
  // Real time: the notice must go even while the game's time is stopped.
  noVideoLeft_ -= engine::Engine::current().time().unscaled_delta_time();
  if (noVideoLeft_ <= 0) SetActive(noVideoNotice, false);
}

void GamePlayManager::AnimateNum(int currentNum, int increment, engine::UIText& text, float time) {
  engine::GameObject& g = text.game_object();
  // A count still running on this label would go on writing its own numbers over the new ones.
  engine::tween::cancel(g);
  // The label may be destroyed before the count ends, so the callback looks it up through a
  // reference at each step.
  engine::Ref<engine::UIText> label(&text);
  text.text = std::to_string(currentNum);
  engine::tween::value(g, static_cast<float>(currentNum), static_cast<float>(increment), time, [label](float v) {
    if (engine::UIText* t = label.get()) t->text = std::to_string(static_cast<int>(v));
  }).set_ease(engine::Ease::Linear);
}

}  // namespace puzzle
