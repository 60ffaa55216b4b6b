// EraserFollow: the eraser of a delete level. It records where its target
// (the pointer follower) was each frame and trails it by `delay` seconds,
// smoothed, stamping one rub mark per frame; the marks go with it. Main thread only.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/object.h"

namespace puzzle {

struct PointInSpace {
  glm::vec3 Position{0.0f};
  double Time = 0;  // engine game time when recorded, seconds
};

class EraserFollow : public engine::Behaviour<EraserFollow> {
 public:
  float defDistanceRay = 100;  // not used
  engine::Ref<engine::GameObject> erase;  // template of one rub mark
  std::vector<engine::Ref<engine::GameObject>> eraseList;
  engine::Ref<engine::GameObject> m_tranform;  // the eraser's own node
  bool wasTouch = false;  // not used
  engine::Ref<engine::GameObject> target;  // node to trail
  glm::vec3 offset{0.0f};  // added to each trailed position, world units
  float delay = 0.5f;      // seconds
  float speed = 5.0f;      // follow rate, per second
  std::deque<PointInSpace> pointsInSpace;

  void awake() override;
  void late_update() override;
  void on_destroy() override;
};

}  // namespace puzzle
