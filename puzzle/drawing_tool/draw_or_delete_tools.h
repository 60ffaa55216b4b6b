// DrawOrDeleteTools: turns the finger on the board into what the level judges.
// In a Draw level a press starts a line (tagged "line") that grows every 0.1
// world units while the finger is held, with the pen picture following; the
// release destroys it. In a Delete level a press makes an eraser that trails
// the finger and rubs; the release destroys it and its marks. A press that
// begins on a button draws nothing. Main thread only.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render2d/render.h"
#include "puzzle/drawing_tool/eraser_follow.h"

namespace puzzle {

class DrawOrDeleteTools : public engine::Behaviour<DrawOrDeleteTools> {
 public:
  engine::Ref<engine::GameObject> selBtn;        // the selected interface element this frame
  engine::Ref<engine::GameObject> postMouse;     // follower under the finger (Delete levels)
  engine::Ref<engine::GameObject> eraserFollow;  // eraser template (carries EraserFollow)
  engine::Ref<EraserFollow> temp;                // the eraser of the current stroke
  glm::vec2 mousePos{0.0f};                      // screen pixels
  glm::vec2 objPos{0.0f};                        // world units
  engine::Ref<engine::GameObject> lineTemplate;  // line renderer + edge collider, tagged "line"
  engine::Ref<engine::GameObject> currentLine;
  engine::Ref<engine::LineRenderer> lineRenderer;
  std::vector<glm::vec2> fingerPositions;        // world units
  engine::Ref<engine::EdgeCollider2D> edgeCollider;
  engine::Ref<engine::GameObject> Pen;           // pen picture (Draw levels)

  // Prepares the tool for the level just created.
  void SetContro();
  void update() override;
  void CreateLine();
  void UpdateLine(glm::vec2 newFingerPos);

  // Smallest distance in world units between two points of a line.
  static constexpr float kPointSpacing = 0.1f;
  // A line that did not win stays this long after the release, fading out.
  static constexpr float kInkFadeSeconds = 0.6f;

 private:
  // Leaves the released line on the board a moment (no longer a stroke).
  void LeaveInk(engine::GameObject& line);
  bool pressOnInterface_ = false;  // the press in progress began on a button
};

// Fades a released line out and then destroys it; a won level takes it at once.
class FadingInk : public engine::Behaviour<FadingInk> {
 public:
  float seconds = DrawOrDeleteTools::kInkFadeSeconds;
  void update() override;

 private:
  float age_ = 0;
  std::vector<float> alphas_;  // the colour keys' alpha as drawn
};

// The pointer's position in world units (main camera, depth 0), z dropped.
glm::vec2 PointerWorld();
// A screen point (pixels) in world units the same way.
glm::vec2 ScreenToWorld(glm::vec2 screen);

// Whether the press of this frame (or the press in progress) began on an
// interface element: such a press is the element's and never a stroke.
bool PressBeganOnInterface();

}  // namespace puzzle
