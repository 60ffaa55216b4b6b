// Trail growth: a trail switched on starts empty and, after a quarter of a
// second, grows its lifetime frame by frame up to a bound. TireSkid grows a
// skid mark to 5 s; TrailLength any trail to finalLength. Main thread only.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"
#include "ride/bike/trail_effect.h"

namespace ride {

class TireSkid : public engine::Behaviour<TireSkid> {
 public:
  engine::Ref<TrailEffect> trail;
  float wakeTime = 0;
  void on_enable() override;
  void update() override;
};

class TrailLength : public engine::Behaviour<TrailLength> {
 public:
  engine::Ref<TrailEffect> trail;
  int finalLength = 5;
  float wakeTime = 0;
  void on_enable() override;
  void update() override;
};

}  // namespace ride
