// The demo player and the scripted strokes it shares with the level checker:
// a stroke is planned from a level's hint points as pointer events, one entry
// per frame, and fed to the engine's input as a finger would. The demo
// (--demo) plays the first levels this way, takes the doubled reward (or
// Next) after each win, and visits the shops as a curious new player would:
// peeks at the pens with too few gems and takes a free-gem slot, chooses an
// eraser in a rub-out level, buys the next pen once it has 100 gems and draws
// the next level with it; then quits. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "puzzle/level_goals/type_level.h"

namespace game {

// One frame of scripted pointer input (screen pixels, origin bottom left).
struct PointerFrame {
  enum Kind { Hold, Down, Move, Up } kind = Hold;
  glm::vec2 pos{0.0f};
};

struct StrokeStyle {
  float speed = 2.4f;          // world units per second along the path
  float frame_time = 1.0f / 60.0f;
  float dwell = 0.0f;          // seconds held still on each point
  float settle = 0.15f;        // seconds held at the end before release
};

// The stroke style a player would use for a level type: rubbing is slower
// and waits for the trailing eraser.
StrokeStyle StyleFor(puzzle::TypeLevel type, float frame_time);

// World point -> screen pixels through the main camera.
glm::vec2 WorldToScreen(glm::vec2 world);

// Frames that press at the first point, glide through the others and release.
std::vector<PointerFrame> PlanStroke(const std::vector<glm::vec2>& world_points, const StrokeStyle& style);

// World positions of the hint points of the level on screen, in path order.
std::vector<glm::vec2> HintPath();

// Feeds one planned frame to the engine's input.
void Feed(const PointerFrame& f);

// The demo: plays `levels` levels from the one on screen.
class DemoPlayer : public engine::Behaviour<DemoPlayer> {
 public:
  int levels = 7;          // levels won before it quits, and at least one after the purchase
  int most_levels = 14;    // it quits after this many even without a purchase
  float timeout = 20.0f;   // seconds of game time allowed per level

  void update() override;

  // 0 while running or after success; the failing level otherwise.
  int failed_level() const { return failed_level_; }
  int won() const { return won_; }
  int bought_pen() const { return bought_pen_; }

 private:
  enum class Phase { WaitLevel, Errand, WaitWin, ClosePopup, PressNext, WaitNext, Done };
  // One step of a visit to a shop or popup: waits until `ready` holds (then
  // a short pause, as a player reads the screen), then does `act`.
  struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
    bool may_give_up = false;  // after waiting in vain, act anyway instead of failing
  };
  void Fail(const char* why);
  void Tap(engine::GameObject& button);
  void Drag(glm::vec2 from, glm::vec2 to, int frames);
  // Plans the visit this level start calls for; false when there is none.
  bool PlanErrand(puzzle::TypeLevel type);
  void PeekAtPens();
  void BuyNextPen();
  void ChooseEraser();
  void RunErrand(double now);
  // Claims and closes a gift or reward box on top of the stack; true while one is there.
  bool HandleBoxes(double now);
  double box_seen_at_ = -1;     // when the box on top was seen, or last acted on
  const void* last_box_ = nullptr;  // the box on top last frame (identity only)
  std::vector<Step> errand_;
  size_t errand_step_ = 0;
  bool step_ready_ = false;
  double step_since_ = 0;
  bool peeked_ = false, chose_eraser_ = false;
  bool tried_double_ = false, took_next_ = false;  // after a win: the doubled reward asked for, then Next
  int slot_taps_ = 0;
  int bought_pen_ = -1;    // the pen bought, once it is
  int bought_at_won_ = 0;  // wins counted when it was bought
  Phase phase_ = Phase::WaitLevel;
  std::vector<PointerFrame> script_;
  size_t cursor_ = 0;
  int level_ = 0;
  int won_ = 0;
  int failed_level_ = 0;
  int settle_frames_ = 0;
  int tries_ = 0;
  double phase_start_ = 0;
};

// Exit status of a demo run, kept in the engine's process store.
struct DemoResult {
  bool ran = false;
  int exit_code = 0;
};

}  // namespace game
