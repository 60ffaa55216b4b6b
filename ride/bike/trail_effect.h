// A trail left behind a moving part (a skid mark, a light streak): how long
// its points live, in seconds. A stand-in holding the lifetime until trails
// are drawn. Main thread only.
#pragma once

#include "engine/object.h"

namespace ride {

class TrailEffect : public engine::Behaviour<TrailEffect> {
 public:
  float time = 0;  // lifetime of the trail's points, seconds
};

}  // namespace ride
