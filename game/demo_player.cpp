#include "game/demo_player.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"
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

glm::vec2 WorldToScreen(glm::vec2 world) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return world;
  const glm::vec3 s = cam->world_to_screen_point({world, 0.0f});
  return {s.x, s.y};
}

std::vector<PointerFrame> PlanStroke(const std::vector<glm::vec2>& pts, const StrokeStyle& style) {
  std::vector<PointerFrame> out;
  if (pts.empty()) return out;
  auto hold = [&](glm::vec2 at, float seconds) {
    const int n = static_cast<int>(std::ceil(seconds / style.frame_time));
    for (int i = 0; i < n; ++i) out.push_back({PointerFrame::Hold, WorldToScreen(at)});
  };
  out.push_back({PointerFrame::Down, WorldToScreen(pts.front())});
  hold(pts.front(), style.dwell);
  const float step = std::max(0.01f, style.speed * style.frame_time);
  for (size_t i = 1; i < pts.size(); ++i) {
    const glm::vec2 a = pts[i - 1], b = pts[i];
    const float len = glm::distance(a, b);
    const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
    for (int k = 1; k <= n; ++k) out.push_back({PointerFrame::Move, WorldToScreen(a + (b - a) * (float(k) / float(n)))});
    hold(b, style.dwell);
  }
  hold(pts.back(), style.settle);
  out.push_back({PointerFrame::Up, WorldToScreen(pts.back())});
  return out;
}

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
    case PointerFrame::Hold: break;
  }
}

namespace {
glm::vec2 ScreenCentre(engine::GameObject& ui) {
  if (auto* r = ui.get_component<engine::UIRect>()) return r->screen_rect().center();
  return WorldToScreen(glm::vec2(ui.transform().position()));
}
bool Active(const engine::Ref<engine::GameObject>& g) { return g && g->active_in_hierarchy(); }
}  // namespace

void DemoPlayer::Fail(const char* why) {
  failed_level_ = level_ > 0 ? level_ : 1;
  engine::log_error(engine::cat("Demo failed: level ", failed_level_, " ", why));
  auto& result = engine::Engine::current().store().get<DemoResult>();
  result.ran = true;
  result.exit_code = failed_level_;
  phase_ = Phase::Done;
  engine::app().quit();
}

void DemoPlayer::Tap(engine::GameObject& button) {
  const glm::vec2 c = ScreenCentre(button);
  script_ = {{PointerFrame::Down, c}, {PointerFrame::Hold, c}, {PointerFrame::Up, c}};
  cursor_ = 0;
}

void DemoPlayer::update() {
  engine::Engine& e = engine::Engine::current();
  const double now = e.time().time();
  puzzle::GamePlayManager* gpm = puzzle::GamePlayManager::Existing();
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

  switch (phase_) {
    case Phase::WaitLevel: {
      puzzle::LevelManager* lm = puzzle::LevelManager::Current();
      if (!lm || lm->listHint.empty() || gpm->show_win) {
        settle_frames_ = 0;
        if (now - phase_start_ > timeout) Fail("never came on screen");
        return;
      }
      if (++settle_frames_ < 10) return;
      level_ = gpm->currentLevel;
      script_ = PlanStroke(HintPath(), StyleFor(lm->typeLevel, e.time().delta_time() > 0 ? e.time().delta_time() : 1.0f / 60.0f));
      cursor_ = 0;
      phase_ = Phase::WaitWin;
      phase_start_ = now;
      return;
    }
    case Phase::WaitWin:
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
      if (now - phase_start_ > timeout) Fail("was not won in time");
      return;
    case Phase::ClosePopup:
      if (Active(gpm->popupRate)) {
        if (now - phase_start_ < 0.6) return;  // let the panel finish opening
        if (engine::GameObject* panel = gpm->contentPopRate.get())
          if (engine::Transform* close = panel->transform().find("Close")) Tap(close->game_object());
        phase_start_ = now;
        return;
      }
      if (now - phase_start_ < 0.1) return;
      phase_ = Phase::PressNext;
      return;
    case Phase::PressNext:
      if (engine::GameObject* next = gpm->btnNext.get()) Tap(*next);
      phase_ = Phase::WaitNext;
      phase_start_ = now;
      return;
    case Phase::WaitNext:
      if (gpm->currentLevel != level_) {
        tries_ = 0;
        settle_frames_ = 0;
        if (won_ >= levels) {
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
      if (now - phase_start_ > 3.0) Fail("Next did not lead on");
      return;
    case Phase::Stroke:
    case Phase::Done:
      return;
  }
}

}  // namespace game
