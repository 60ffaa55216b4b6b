// DayCycleRider: what the day cycle asks of the rider (its bike lights, and
// whether an acid look is set up). The ride installs it in the engine's
// service table; without one there are no bike lights and no acid fog.
// Main thread only.
#pragma once

#include "engine/object.h"

namespace city {

class DayCycleRider {
 public:
  virtual ~DayCycleRider() = default;
  // Shows or hides the front and rear bike lights of `rider`.
  virtual void SetBikeLights(engine::GameObject& rider, bool on) = 0;
  // Whether the rider has an acid-mode object assigned (shown or not).
  virtual bool HasAcidMode(engine::GameObject& rider) = 0;
};

}  // namespace city
