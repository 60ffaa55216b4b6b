// RaycastClick: turns a tap on the imposter into ImposterControl::ClickImposter.
// A scene component with no fields; every frame in which the pointer went
// down it casts a short ray down from the pointer's world position and logs
// what it hit. Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class RaycastClick : public engine::Behaviour<RaycastClick> {
 public:
  void update() override;
};

}  // namespace puzzle
