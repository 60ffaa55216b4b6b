// ItemFly: one pooled flying gem. It pops up where it starts, waits a moment,
// flies to its target along a path that fans out sideways and hands itself
// back to the game screen's pool. Positions are canvas reference pixels of the
// parent rect (the game screen's node spans the canvas), or world units for an
// item without a rect. Main thread only.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace progress {

class ItemFly : public engine::Behaviour<ItemFly> {
 public:
  glm::vec3 trs{0.0f};            // target (z is always 0)
  engine::Ref<engine::GameObject> m_transform;  // kept for scene data; the item moves itself

  static constexpr float kGrowSeconds = 0.15f;
  static constexpr float kMinWait = 0.3f, kMaxWait = 1.0f;
  static constexpr float kShrinkSeconds = 0.3f;
  static constexpr float kShrinkTo = 0.3f;
  static constexpr float kPathSeconds = 0.2f;
  static constexpr float kMaxFan = 0.3f;

  // Starts a flight from t1 to t2. `sc` is accepted for the callers' sake;
  // the item always grows to full size.
  void Init(glm::vec3 t1, glm::vec3 t2, bool isWait, glm::vec3 sc);
  // The flight itself: shrink a little while following the path, then back
  // to the pool.
  void Fly();

  // The centre of a UI element in canvas reference pixels (z 0).
  static glm::vec3 UIPoint(const engine::GameObject& ui);

  // The five points of a flight from p to t: p twice, the bend two thirds of
  // the way with a sideways offset, t twice. `fan` in [-0.3, 0.3] picks the
  // side and size of the offset; `unit` is the length that counts as one
  // (a tenth of the canvas height for interface items), so the fan-out looks
  // the same whatever the coordinates are measured in.
  static std::array<glm::vec3, 5> FlightPath(glm::vec3 p, glm::vec3 t, float fan, float unit);
  // Point at progress u in [0, 1] of straight legs through `points`, at an
  // even speed along their length.
  static glm::vec3 PointOnPath(const std::array<glm::vec3, 5>& points, float u);

 private:
  void SetPosition(glm::vec3 p);
  glm::vec3 Position() const;
  float Unit() const;
};

}  // namespace progress
