// Dresses one character at random: hair, glasses, hat and facial hair shown
// as child objects. Colours come with the city's colour set. Main thread only.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

namespace ride {

class OutfitCustomizer : public engine::Behaviour<OutfitCustomizer> {
 public:
  // Indexed by style; the last hair style is the helmet hair.
  std::vector<engine::Ref<engine::GameObject>> hairStyleObjects;
  std::vector<engine::Ref<engine::GameObject>> glassesObjects;
  std::vector<engine::Ref<engine::GameObject>> facialHairObjects;
  std::vector<engine::Ref<engine::GameObject>> hatObjects;
  int currentHair = 0, lastHairStyle = 0;
  int currentFacialhair = 0, lastFacialhair = 0;
  int currentGlasses = 0, lastGlasses = 0;
  int currentHat = 0, lastHat = 0;
  bool canWearHelmets = false;
  int randomizeCount = 0;  // dressings so far

  // A random look: never the helmet hair; no hat unless helmets are allowed.
  void Randomize();
  // Shows the chosen style of each kind and hides the others.
  void UpdateAppearance();
};

}  // namespace ride
