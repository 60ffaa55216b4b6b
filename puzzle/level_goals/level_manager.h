// LevelManager: the root component of a level asset. It lays out the hint
// points and the four walls when the level starts, counts the points the
// current stroke passes, judges the stroke when the finger goes up (only a
// stroke that began on this level) and plays the success presentation. The
// level on screen is the one instance that the level flow and the drawing
// tool address. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/object.h"
#include "framework/singletons/singleton.h"
#include "puzzle/level_goals/shape_rule.h"
#include "puzzle/level_goals/type_level.h"

namespace puzzle {

class LevelManager : public engine::Behaviour<LevelManager>, public framework::Singleton<LevelManager> {
 public:
  engine::Ref<engine::GameObject> hint;        // children: the design points, in path order
  engine::Ref<engine::GameObject> hintInstan;  // parent of the hint points made at start
  engine::Ref<engine::GameObject> first;       // the picture while unsolved
  engine::Ref<engine::GameObject> success;     // the solved picture (shown from the start in Delete levels)
  std::string Description;                     // the key of the task text
  std::vector<engine::Ref<engine::GameObject>> listHint;  // hint points made at start, path order
  std::vector<engine::Ref<engine::GameObject>> listWall;  // left, right, bottom, top
  engine::Ref<engine::GameObject> iconSuccess;  // anchor of the level flow's success icon
  TypeLevel typeLevel = TypeLevel::Draw;
  bool isSpecialLv = false;  // not used
  int totalpoint = 0;
  int presentcount = 0;
  engine::Ref<engine::GameObject> anim;  // success animation (SmartAnim)
  bool collisionWall = false;
  bool isWin = false;
  // Set before the level starts: it comes back already won (the screen was
  // rebuilt after a win), showing its solved picture without a new win.
  bool startSolved = false;
  float distance = 1.8f;  // world units between the outermost points and the walls
  float posX_left = 0, posX_right = 0, posY_bottom = 0, posY_top = 0;  // world units
  ShapeRule shapeRule;  // the level file's limits for the shape rule (defaults when empty)

  // Whether strokes must also fit the shape (the setting "puzzle.shape_rule").
  static bool ShapeRuleOn();
  // The answer (the hint points in path order) and the limits strokes on it
  // are judged by, in world units.
  std::vector<glm::vec2> Answer() const;
  ShapeLimits Limits() const;
  // The pointer path of the stroke in progress, world units.
  const std::vector<glm::vec2>& strokePath() const { return strokePath_; }
  // The shape verdict of the last judged stroke.
  ShapeVerdict lastVerdict() const { return lastVerdict_; }

  // The level on screen, or nullptr (no search, no creation).
  static LevelManager* Current() { return Existing(); }

  void awake() override;
  void start() override;
  void update() override;

  void ShowHint();
  void SuccessPoint();
  void CollisionWall();
  // The same, naming the wall that was touched (for the failed stroke's feedback).
  void CollisionWall(engine::GameObject& wall);
  void ShowSuccess();
  // The solved picture and its animation (the look of a win, without its report).
  void ShowSolved();
  // After 0.2 s reports the win to the level flow.
  void Win();

 private:
  void Judge();
  void ResetStroke();
  // The stroke's segments between pointer samples (the release's too) touch
  // what the physics steps in between could not see: a quick flick's first
  // and last points, a wall crossed within one frame.
  void TouchAlongPath();
  // A failed stroke shows why: the walls it touched, and the points it
  // missed once it passed any (a tap or a stroke elsewhere gives no hint away).
  void ShowWhyFailed(int passed, ShapeVerdict verdict);
  bool strokeBegunHere_ = false;  // the pointer went down while this level was on screen
  std::vector<glm::vec2> strokePath_;
  ShapeVerdict lastVerdict_ = ShapeVerdict::Fits;
  std::vector<engine::Ref<engine::GameObject>> touchedWalls_;  // by the current stroke
};

}  // namespace puzzle
