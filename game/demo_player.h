// The demo player and the scripted strokes it shares with the level checker:
// a stroke is planned from a level's hint points as pointer events, one entry
// per frame, and fed to the engine's input as a finger would. The demo
// (--demo) plays the first levels this way, takes Next after each win and
// quits. Main thread only.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"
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
  int levels = 5;
  float timeout = 20.0f;  // seconds of game time allowed per level

  void update() override;

  // 0 while running or after success; the failing level otherwise.
  int failed_level() const { return failed_level_; }
  int won() const { return won_; }

 private:
  enum class Phase { WaitLevel, Stroke, WaitWin, ClosePopup, PressNext, WaitNext, Done };
  void Fail(const char* why);
  void Tap(engine::GameObject& button);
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
