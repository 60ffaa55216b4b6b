/*
 * Plays the game through simulated pointer input: it traces the level's hint points as a stroke,
 * waits for the win, and taps on to the next level, with shop errands in between. Taps, drags and
 * strokes are all queued in script_, and update feeds one entry per frame before it looks at boxes
 * or at the current phase, so game state is judged after the input has been played out.
 * phase_start_ is the shared base of the waiting times and is restarted whenever something moves
 * on. The outcome goes into DemoResult in the engine's store, just before the program is asked to
 * quit.
 */
#include "game/demo_player.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "framework/popups/box_controller.h"
#include "game/shop_view.h"
#include "progress/daily_login/login_gift.h"
#include "progress/daily_login/login_gift_box.h"
#include "progress/gems_rewards/open_box.h"
#include "progress/gems_rewards/item_ads_gem.h"
#include "progress/pens_erasers/shop_items.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/level_manager.h"

namespace game {

StrokeStyle StyleFor(puzzle::TypeLevel type, float frame_time) {
  StrokeStyle s;
  s.frame_time = frame_time;
  if (type == puzzle::TypeLevel::Delete) {
    // The eraser trails the finger by half a second and smooths corners:
    // rub slowly, pause on each point and wait for it at the end.
    s.speed = 1.4f;
    s.dwell = 0.35f;
    s.settle = 1.6f;
  }
  return s;
}

// Without a main camera the world point comes back unchanged.
glm::vec2 WorldToScreen(glm::vec2 world) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return world;
  const glm::vec3 s = cam->world_to_screen_point({world, 0.0f});
  return {s.x, s.y};
}

// Builds one entry per frame: press, dwell, moves with a dwell at each point reached, a final
// settle, release. The screen positions are fixed here, so a camera that moves during playback is
// not followed. A single point becomes a long press, no points give an empty plan, and
// style.frame_time must be above zero because durations are divided by it.
std::vector<PointerFrame> PlanStroke(const std::vector<glm::vec2>& pts, const StrokeStyle& style) {
  std::vector<PointerFrame> out;
  if (pts.empty()) return out;
  auto hold = [&](glm::vec2 at, float seconds) {
    // Rounds up so that a pause is not cut short: 0.35 s at 0.02 s a frame is 17.5, so 18 frames.
    const int n = static_cast<int>(std::ceil(seconds / style.frame_time));
    for (int i = 0; i < n; ++i) out.push_back({PointerFrame::Hold, WorldToScreen(at)});
  };
  out.push_back({PointerFrame::Down, WorldToScreen(pts.front())});
  hold(pts.front(), style.dwell);
  // World units per frame, for example 1.4 * 0.02 = 0.028. The floor keeps the division below
  // finite when the speed is zero.
  const float step = std::max(0.01f, style.speed * style.frame_time);
  for (size_t i = 1; i < pts.size(); ++i) {
    const glm::vec2 a = pts[i - 1], b = pts[i];
    const float len = glm::distance(a, b);
    // A distance of 0.1 at 0.028 a step gives 3.57, so four equal moves, the last one on b. Two
    // equal points still get one move.
    const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
    for (int k = 1; k <= n; ++k) out.push_back({PointerFrame::Move, WorldToScreen(a + (b - a) * (float(k) / float(n)))});
    hold(b, style.dwell);
  }
  // Comes on top of the dwell already queued at the last point: with the eraser's style, 0.35 +
  // 1.6 = 1.95 s before release.
  hold(pts.back(), style.settle);
  out.push_back({PointerFrame::Up, WorldToScreen(pts.back())});
  return out;
}

// The points keep the order of listHint, and hints whose object is gone are skipped. No current
// level gives an empty path.
std::vector<glm::vec2> HintPath() {
  std::vector<glm::vec2> path;
  if (puzzle::LevelManager* lm = puzzle::LevelManager::Current())
    for (auto& h : lm->listHint)
      if (engine::GameObject* g = h.get()) path.push_back(glm::vec2(g->transform().position()));
  return path;
}

void Feed(const PointerFrame& f) {
  engine::Input& in = engine::input();
  switch (f.kind) {
    case PointerFrame::Down: in.feed_pointer_down(f.pos); break;
    case PointerFrame::Move: in.feed_pointer_move(f.pos); break;
    case PointerFrame::Up: in.feed_pointer_up(f.pos); break;
    // A hold feeds no event; it just lets a frame pass with the pointer where it was.
    case PointerFrame::Hold: break;
  }
}

namespace {
// Elements with a UIRect are already laid out on the screen; other objects go through the camera.
glm::vec2 ScreenCentre(engine::GameObject& ui) {
  if (auto* r = ui.get_component<engine::UIRect>()) return r->screen_rect().center();
  return WorldToScreen(glm::vec2(ui.transform().position()));
}
bool Active(const engine::Ref<engine::GameObject>& g) { return g && g->active_in_hierarchy(); }

constexpr double kReadPause = 0.6;  // seconds a player looks at a panel before tapping
constexpr double kStepTimeout = 6.0;

progress::UserData& Record() { return progress::UserDataManager::Instance().GetService(); }

// A missing list or an index outside it counts as not owned.
bool Owned(const std::optional<std::vector<bool>>& unlock, int i) {
  return unlock && i >= 0 && i < static_cast<int>(unlock->size()) && (*unlock)[static_cast<size_t>(i)];
}

engine::GameObject* ShopRoot(bool pens) {
  puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing();
  if (!gpm) return nullptr;
  if (pens) return gpm->penController ? &gpm->penController->game_object() : nullptr;
  return gpm->eraserController ? &gpm->eraserController->game_object() : nullptr;
}

bool ShopOpen(bool pens) {
  engine::GameObject* g = ShopRoot(pens);
  return g && g->active_in_hierarchy();
}

engine::GameObject* ShopClose(bool pens) {
  engine::GameObject* g = ShopRoot(pens);
  engine::Transform* close = g ? g->transform().find("Content/Close") : nullptr;
  return close ? &close->game_object() : nullptr;
}

// The shop item of catalogue index i when it is on screen (scrolled into view).
template <class Item>
engine::GameObject* ShownItem(const std::vector<engine::Ref<Item>>& items, int i) {
  // The bounds check matters because the list is empty until the shop has been opened; a step
  // waiting for an item then simply stays not ready.
  if (i < 0 || i >= static_cast<int>(items.size())) return nullptr;
  Item* item = items[static_cast<size_t>(i)].get();
  return item && item->game_object().active_in_hierarchy() ? &item->game_object() : nullptr;
}
}  // namespace

// Ends the run with the level number as exit code, at least 1 so that it can't be mistaken for the
// 0 of success. Phase::Done keeps update idle until the quit takes effect.
void DemoPlayer::Fail(const char* why) {
  failed_level_ = level_ > 0 ? level_ : 1;
  engine::log_error(engine::cat("Demo failed: level ", failed_level_, " ", why));
  auto& result = engine::Engine::current().store().get<DemoResult>();
  result.ran = true;
  result.exit_code = failed_level_;
  phase_ = Phase::Done;
  engine::app().quit();
}

// Queues press, one held frame and release at the button's centre as it is now. This replaces
// script_, which is fine from update because it plays out the old script before anything else
// runs.
void DemoPlayer::Tap(engine::GameObject& button) {
  const glm::vec2 c = ScreenCentre(button);
  script_ = {{PointerFrame::Down, c}, {PointerFrame::Hold, c}, {PointerFrame::Up, c}};
  cursor_ = 0;
}

// Takes frames + 3 entries: 24 moves make 27 frames. The held frame at the end lets the pointer
// rest before release.
void DemoPlayer::Drag(glm::vec2 from, glm::vec2 to, int frames) {
  script_ = {{PointerFrame::Down, from}};
  for (int k = 1; k <= frames; ++k) script_.push_back({PointerFrame::Move, from + (to - from) * (float(k) / float(frames))});
  script_.push_back({PointerFrame::Hold, to});
  script_.push_back({PointerFrame::Up, to});
  cursor_ = 0;
}

void DemoPlayer::PeekAtPens() {
  // With few gems: open the pens, scroll down to see them all, tap the last
  // one shown (too dear), and take a slot of the free-gem popup that opens.
  puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing();
  auto pens = [] {
    puzzle::GamePlayManager* g = puzzle::GamePlayManager::Existing();
    return g && g->penController ? g->penController.get() : nullptr;
  };
  // Read once at planning time and captured by value, so the later steps keep to the same slot
  // even if the record's count changes meanwhile.
  const int slot = Record().Count_Ads_Gem;
  // Shared because two steps use it after this method has returned: one stores the gem count, the
  // other compares against it.
  auto gems_before = std::make_shared<int>(0);
  errand_ = {
      {"the pen button", [gpm] { return Active(gpm->btnPen); }, [this, gpm] { Tap(*gpm->btnPen); }},
      {"the pen shop", [] { return ShopOpen(true); },
       [this] {
         engine::GameObject* root = ShopRoot(true);
         auto* scroll = root ? root->get_component<ShopScroll>() : nullptr;
         if (!scroll || !scroll->viewport) return;
         const engine::Rect r = scroll->viewport->get_component<engine::UIRect>()->screen_rect();
         // For a viewport 1000 high the drag runs from 250 to 850 above its lower edge, which
         // pulls the lower rows into view.
         Drag({r.center().x, r.min.y + r.size().y * 0.25f}, {r.center().x, r.max.y - r.size().y * 0.15f}, 24);
       }},
      {"a locked pen in view", [pens] {
         progress::UIPenColtroller* list = pens();
         if (!list) return false;
         // Scans from the end so that the last locked pen on screen is found; index 0 is left out.
         for (int i = static_cast<int>(list->listItemPen.size()) - 1; i > 0; --i)
           if (!Owned(Record().UnlockPen, i) && ShownItem(list->listItemPen, i)) return true;
         return false;
       },
       [this, pens, gems_before] {
         progress::UIPenColtroller* list = pens();
         *gems_before = Record().Gem;
         for (int i = static_cast<int>(list->listItemPen.size()) - 1; i > 0; --i)
           if (engine::GameObject* item = ShownItem(list->listItemPen, i); item && !Owned(Record().UnlockPen, i)) {
             engine::log_info(engine::cat("Demo: pen ", i, " costs more than ", Record().Gem, " gems"));
             Tap(*item);
             return;
           }
       }},
      {"the free-gem popup", [gpm, slot] {
         // Bounds and existence are checked here because the action indexes the list without
         // checking again.
         return Active(gpm->popupFreeGem) && slot < static_cast<int>(gpm->listItemAdsGems.size()) &&
                gpm->listItemAdsGems[static_cast<size_t>(slot)];
       },
       [this, gpm, slot] { Tap(gpm->listItemAdsGems[static_cast<size_t>(slot)]->game_object()); }},
      {"the slot's gems",
       [this, gpm, slot, gems_before] {
         // No advert ready yet: tap the slot again now and then, as a player would.
         const double now = engine::Engine::current().time().time();
         // A retry restarts phase_start_, so RunErrand's time limit is not reached while the popup
         // is up. slot_taps_ ends the wait instead, on the eleventh tap.
         if (now - phase_start_ > 2.0 && Active(gpm->popupFreeGem)) {
           Tap(gpm->listItemAdsGems[static_cast<size_t>(slot)]->game_object());
           phase_start_ = now;
           ++slot_taps_;
         }
         return Record().Gem > *gems_before;
       },
       [this, gpm] {
         // Also runs when the wait was given up, so the popup gets closed whether or not gems
         // arrived.
         engine::log_info(engine::cat("Demo: ", Record().Gem, " gems after the free-gem slot"));
         if (engine::Transform* close = gpm->popupFreeGem ? gpm->popupFreeGem->transform().find("Content/Close") : nullptr)
           Tap(close->game_object());
       },
       /*may_give_up=*/true},
      {"the level again", [gpm] { return !Active(gpm->popupFreeGem); }, [] {}},
  };
  // Set at planning, not on success, so the peek is planned once per run.
  peeked_ = true;
}

void DemoPlayer::BuyNextPen() {
  puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing();
  // Looks for the lowest unowned index from 1 up; index 0 is not considered.
  int next = -1;
  for (int i = 1; gpm->penController && i < static_cast<int>(gpm->penController->listItemPen.size()); ++i)
    if (!Owned(Record().UnlockPen, i)) {
      next = i;
      break;
    }
  if (next < 0) {
    // Before the first opening the list is empty: the next pen is the first not owned.
    const std::optional<std::vector<bool>>& owned = Record().UnlockPen;
    // With owned = {true, true, false} this gives 2; with no list it stays 1.
    next = 1;
    while (owned && next < static_cast<int>(owned->size()) && (*owned)[static_cast<size_t>(next)]) ++next;
  }
  errand_ = {
      {"the pen button", [gpm] { return Active(gpm->btnPen); }, [this, gpm] { Tap(*gpm->btnPen); }},
      {"the next pen", [gpm, next] { return gpm->penController && ShownItem(gpm->penController->listItemPen, next); },
       [this, gpm, next] {
         engine::log_info(engine::cat("Demo: buying pen ", next, " with ", Record().Gem, " gems"));
         Tap(*ShownItem(gpm->penController->listItemPen, next));
       }},
      {"the purchase", [next] { return Owned(Record().UnlockPen, next) && Record().PenSelected == next; },
       [this, next] {
         bought_pen_ = next;
         // Remembered so that WaitNext can require a win made after the purchase: bought at 2
         // wins, the run needs a third.
         bought_at_won_ = won_;
         if (engine::GameObject* close = ShopClose(true)) Tap(*close);
       }},
      {"the level again", [] { return !ShopOpen(true); }, [] {}},
  };
}

void DemoPlayer::ChooseEraser() {
  // A rub-out level: look at the erasers and choose an owned one that is not
  // in use yet (the one in use when it is the only one owned).
  puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing();
  errand_ = {
      {"the eraser button", [gpm] { return Active(gpm->btnEra); }, [this, gpm] { Tap(*gpm->btnEra); }},
      {"an owned eraser", [gpm] { return gpm->eraserController && ShownItem(gpm->eraserController->listItemEraser, 0); },
       [this, gpm] {
         const auto& items = gpm->eraserController->listItemEraser;
         // Starts from the eraser in use as the fallback. The loop doesn't stop at a match, so the
         // last owned, visible alternative is taken.
         int pick = Record().EraserSelected;
         for (int i = 0; i < static_cast<int>(items.size()); ++i)
           if (i != Record().EraserSelected && Owned(Record().UnlockEraser, i) && ShownItem(items, i)) pick = i;
         if (engine::GameObject* item = ShownItem(items, pick)) {
           engine::log_info(engine::cat("Demo: rubbing with eraser ", pick));
           Tap(*item);
         }
       }},
      {"the choice", [] { return true; },
       [this] {
         // The step's condition is true at once, so it serves to give the reading pause between
         // choosing and closing.
         if (engine::GameObject* close = ShopClose(false)) Tap(*close);
       }},
      {"the level again", [] { return !ShopOpen(false); }, [] {}},
  };
  chose_eraser_ = true;
}

// Picks at most one errand, the eraser first. After an errand WaitLevel asks again with tries_
// still 0, so several can follow one another before the stroke: on a rub-out level with enough
// gems, the eraser and then the pen. chose_eraser_, bought_pen_ and peeked_ keep them from
// repeating.
bool DemoPlayer::PlanErrand(puzzle::TypeLevel type) {
  errand_.clear();
  if (type == puzzle::TypeLevel::Delete && !chose_eraser_)
    ChooseEraser();
  else if (bought_pen_ < 0 && Record().Gem >= progress::kShopPrice)
    BuyNextPen();
  else if (!peeked_ && won_ >= 1 && Record().Gem < progress::kShopPrice)
    PeekAtPens();
  errand_step_ = 0;
  step_ready_ = false;
  return !errand_.empty();
}

// Takes each step through three stages over many frames: wait for ready(), pause for kReadPause,
// then act(). An empty remainder sends the player back to WaitLevel, where the level must settle
// anew.
void DemoPlayer::RunErrand(double now) {
  if (errand_step_ >= errand_.size()) {
    errand_.clear();
    settle_frames_ = 0;
    phase_ = Phase::WaitLevel;
    phase_start_ = now;
    return;
  }
  Step& step = errand_[errand_step_];
  if (!step_ready_) {
    // ready() is polled once per call and may itself queue a tap, as the free-gem step does. Once
    // it has held, it is not asked again before act().
    if (step.ready()) {
      step_ready_ = true;
      step_since_ = now;
    } else if (now - phase_start_ > kStepTimeout || slot_taps_ > 10) {
      if (!step.may_give_up) {
        Fail(engine::cat("waited in vain for ", step.what).c_str());
        return;
      }
      engine::log_info(engine::cat("Demo: gave up waiting for ", step.what));
      // Giving up counts as ready, so the step's action still runs after the pause.
      step_ready_ = true;
      step_since_ = now;
    }
    return;
  }
  if (now - step_since_ < kReadPause) return;
  step.act();
  ++errand_step_;
  slot_taps_ = 0;
  step_ready_ = false;
  // Gives the next step its own full time limit. If act() queued input, update moves this on again
  // when the last frame is fed.
  phase_start_ = now;
}

// Returns true while a gift or reward box needs attention, which holds back the level's phases.
// With no active box, or one of another kind, it returns false and play goes on.
bool DemoPlayer::HandleBoxes(double now) {
  framework::BoxController* c = framework::BoxController::Existing();
  framework::BaseBox* top = nullptr;
  if (c)
    for (auto it = c->boxStack.rbegin(); it != c->boxStack.rend() && !top; ++it)
      if (framework::BaseBox* b = it->get(); b && b->game_object().active_in_hierarchy()) top = b;
  if (!top) return false;
  // A player reads a box before touching it, and lets it finish opening.
  if (top != last_box_) {
    last_box_ = top;
    box_seen_at_ = now;
  }
  if (now - box_seen_at_ < 0.8) return true;
  auto ready = [](const engine::Ref<engine::UIButton>& b) {
    engine::UIButton* btn = b.get();
    return btn && btn->interactable && btn->is_active_and_enabled() ? btn : nullptr;
  };
  if (progress::OpenBox* reward = top->get_component<progress::OpenBox>()) {
    if (reward->Paid()) {
      // A paid box closes itself; one that lingers is closed by hand.
      if (now - box_seen_at_ < 3.0) return true;
      engine::log_info("Demo: closes the reward box");
      top->Close();
    } else if (engine::UIButton* claim = ready(reward->btnClaim)) {
      engine::log_info(engine::cat("Demo: claims the reward box (", reward->countObj, " cells)"));
      Tap(claim->game_object());
    }
    // Restarts the reading time, so the same box is acted on at most once per 0.8 s, and a paid
    // box gets its 3 s counted from the last touch.
    box_seen_at_ = now;
    return true;
  }
  if (progress::LoginGiftBox* gift = top->get_component<progress::LoginGiftBox>()) {
    if (engine::UIButton* claim = ready(gift->btnClaim)) {
      engine::log_info(engine::cat("Demo: opens the day ", progress::LoginGift::NextDay() + 1, " gift"));
      Tap(claim->game_object());
    } else if (progress::LoginGift::TakenToday()) {
      engine::log_info("Demo: closes the gift screen");
      top->Close();
    }
    box_seen_at_ = now;
    return true;
  }
  return false;
}

void DemoPlayer::update() {
  engine::Engine& e = engine::Engine::current();
  const double now = e.time().time();
  puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing();
  // Until the manager exists nothing runs, the timeouts included.
  if (!gpm || phase_ == Phase::Done) return;
  // A full-screen advert holds the input: wait for it to go, as a player
  // would, and count the waits from then.
  if (e.input().captured()) {
    phase_start_ = now;
    return;
  }

  // A pending tap or stroke is fed one frame at a time before anything else.
  if (cursor_ < script_.size()) {
    Feed(script_[cursor_++]);
    if (cursor_ == script_.size()) phase_start_ = now;  // waits count from the last frame fed
    return;
  }
  // A box that came up by itself (the day's gift, a reward box) is dealt
  // with first; the level's own wait starts again after it.
  if (HandleBoxes(now)) {
    phase_start_ = now;
    return;
  }

  switch (phase_) {
    case Phase::WaitLevel: {
      puzzle::LevelManager* lm = puzzle::LevelManager::Current();
      // A stroke needs hint points, and a win still showing belongs to a finished level, so either
      // case starts the settling count afresh.
      if (!lm || lm->listHint.empty() || gpm->show_win) {
        settle_frames_ = 0;
        if (now - phase_start_ > timeout) Fail("never came on screen");
        return;
      }
      // Ten good checks in a row are needed before the level is read.
      if (++settle_frames_ < 10) return;
      level_ = gpm->currentLevel;
      // Errands are considered before a level's first stroke; a retry goes straight back to
      // drawing.
      if (tries_ == 0 && PlanErrand(lm->typeLevel)) {
        phase_ = Phase::Errand;
        phase_start_ = now;
        return;
      }
      if (bought_pen_ >= 0 && Record().PenSelected == bought_pen_ && lm->typeLevel == puzzle::TypeLevel::Draw)
        engine::log_info(engine::cat("Demo: drawing level ", level_, " with pen ", bought_pen_));
      // The current frame's length is taken for the whole stroke. A zero delta falls back to 1/60
      // s, since PlanStroke divides by it.
      script_ = PlanStroke(HintPath(), StyleFor(lm->typeLevel, e.time().delta_time() > 0 ? e.time().delta_time() : 1.0f / 60.0f));
      cursor_ = 0;
      phase_ = Phase::WaitWin;
      phase_start_ = now;
      return;
    }
    case Phase::WaitWin:
      // Reached after the whole stroke has been fed, since update plays script_ first.
      if (Active(gpm->btnNext)) {
        ++won_;
        engine::log_info(engine::cat("Demo: level ", level_, " won"));
        phase_ = Phase::ClosePopup;
        phase_start_ = now;
        return;
      }
      if (!gpm->show_win && now - phase_start_ > 1.0) {
        // The stroke did not solve it; a player would draw again.
        if (++tries_ > 2) {
          Fail("was not won");
          return;
        }
        settle_frames_ = 0;
        phase_ = Phase::WaitLevel;
        phase_start_ = now;
      }
      // Matters when the win is showing but Next has not come up; without a win, the branch above
      // has just restarted the clock.
      if (now - phase_start_ > timeout) Fail("was not won in time");
      return;
    case Phase::ClosePopup:
      if (Active(gpm->popupRate)) {
        if (now - phase_start_ < 0.6) return;  // let the panel finish opening
        if (engine::GameObject* panel = gpm->contentPopRate.get())
          if (engine::Transform* close = panel->transform().find("Close")) Tap(close->game_object());
        // Restarting the clock repeats the tap every 0.6 s or so while the panel stays open.
        phase_start_ = now;
        return;
      }
      if (now - phase_start_ < 0.1) return;
      phase_ = Phase::PressNext;
      return;
    case Phase::Errand:
      RunErrand(now);
      return;
    case Phase::PressNext:
      // The doubled reward when it is offered (an advert that leads on by itself), else Next.
      if (Active(gpm->btnX2Gem) && !tried_double_) {
        tried_double_ = true;
        Tap(*gpm->btnX2Gem);
      } else if (engine::GameObject* next = gpm->btnNext.get()) {
        Tap(*next);
      }
      phase_ = Phase::WaitNext;
      phase_start_ = now;
      return;
    case Phase::WaitNext:
      // A changed level number is the sign that the tap led on; the per-level flags are reset here
      // for the next one.
      if (gpm->currentLevel != level_) {
        tries_ = 0;
        tried_double_ = took_next_ = false;
        settle_frames_ = 0;
        const bool seen_pen = bought_pen_ >= 0 && won_ > bought_at_won_;
        // Reaching levels ends the run once a win has followed the pen purchase; most_levels ends
        // it even if no pen was bought.
        if ((won_ >= levels && seen_pen) || won_ >= most_levels) {
          engine::log_info(engine::cat("Demo: ", won_, " levels won"));
          auto& result = e.store().get<DemoResult>();
          result.ran = true;
          result.exit_code = 0;
          phase_ = Phase::Done;
          engine::app().quit();
          return;
        }
        phase_ = Phase::WaitLevel;
        phase_start_ = now;
        return;
      }
      // No advert to show for the doubled reward: take Next instead.
      if (tried_double_ && now - phase_start_ > 1.5 && Active(gpm->btnNext) && !took_next_) {
        // PressNext will now choose Next because tried_double_ is still set. took_next_ stops this
        // from repeating, so the 3 s limit below can be reached.
        took_next_ = true;
        phase_ = Phase::PressNext;
        return;
      }
      if (now - phase_start_ > 3.0) Fail("Next did not lead on");
      return;
    case Phase::Done:
      return;
  }
}

}  // namespace game
