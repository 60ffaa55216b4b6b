// The palettes of the random looks of people and bicycles (also the rider's
// outfit). Scene data on the city maker's object; main thread.
#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/object.h"

namespace city {

class ColourSet : public engine::Behaviour<ColourSet> {
 public:
  std::vector<glm::vec4> skinColours, hairColours, shirtColours, pantsColours, shoesColours, bikeColours;

  // A palette of believable colours for every array.
  void FillDefaults();
};

}  // namespace city
